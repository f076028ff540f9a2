#pragma once

// What the kvelar-config tests share: scripted dialogs, a working folder seeded with the shipped
// Config.ini, and a way to tell whether the file was written.

#include "config_dialogs.h"
#include "config_form.h"
#include "files.h"
#include "test_support.h"

#include <QComboBox>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvelar::test {

// Answers the dialogs from queues; an empty queue answers "cancelled".
class ScriptedDialogs final : public config::ConfigDialogs {
public:
    std::deque<std::optional<QColor>> colours;
    std::deque<std::optional<QFont>> fonts;
    std::vector<QColor> colourOpenedWith;
    std::vector<QFont> fontOpenedWith;
    QStringList errors;

    std::optional<QColor> pickColour(QWidget*, const QColor& initial) override
    {
        colourOpenedWith.push_back(initial);
        if (colours.empty())
            return std::nullopt;
        auto answer = colours.front();
        colours.pop_front();
        return answer;
    }
    std::optional<QFont> pickFont(QWidget*, const QFont& initial) override
    {
        fontOpenedWith.push_back(initial);
        if (fonts.empty())
            return std::nullopt;
        auto answer = fonts.front();
        fonts.pop_front();
        return answer;
    }
    void showError(QWidget*, const QString& text) override { errors << text; }
};

// The shipped file with the given rows replaced (rows count from 1): what the file must hold after
// exactly those changes, with every other row, the row count and the line ends as shipped.
inline std::string shippedWith(const std::vector<std::pair<int, std::string>>& changes)
{
    std::vector<std::string> rows = shippedConfigRows();
    for (const auto& [row, line] : changes)
        rows.at(static_cast<std::size_t>(row - 1)) = line;
    return configText(rows);
}
inline std::string shippedWithRow(int row, const std::string& line)
{
    return shippedWith({ { row, line } });
}

// The working folder with Config.ini, and the window with scripted dialogs on it.
struct ConfigFixture {
    explicit ConfigFixture(const std::optional<std::string>& config = shippedConfig())
    {
        if (config)
            dir.write("Config.ini", *config);
        before = files::stamp("Config.ini");
        form = std::make_unique<config::TForm1>(dialogs);
    }

    std::string file() const { return dir.read("Config.ini"); }
    // True when the file was replaced since the last call (or since the fixture was made): every
    // save renames a new file over the old one, so the stamp changes even when the bytes do not.
    bool written()
    {
        const auto now = files::stamp("Config.ini");
        const bool changed = !(now == before);
        before = now;
        return changed;
    }
    template <typename T> T* child(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    void setCombo(const char* name, const QString& text) const { child<QComboBox>(name)->setEditText(text); }

    TempWorkDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    files::Stamp before;
    std::unique_ptr<config::TForm1> form;
};

} // namespace kvelar::test
