#pragma once

// The window of kvelar-config: the two effect switches, the colour buttons and the font button of
// the settings in Config.ini. Every change is stored by key at once and the file saved.

#include "config_dialogs.h"
#include "error_reporter.h"
#include "settings_store.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QMenu;
class QToolButton;

namespace kvelar::config {

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate, which loads Config.ini from the working folder. Without
    // dialogs the standard ones are used.
    explicit TForm1(std::shared_ptr<ConfigDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The settings list of the window (the hidden list of the designer).
    const SettingsStore& settings() const { return Config; }

    // The values the colour and font dialogs open with next.
    QColor colourDialogValue() const { return CD; }
    QFont fontDialogValue() const { return FD; }

    // Each handler shows a failed step (file missing, not writable, short file) as a message box
    // and ends there; the window runs on.
public slots:
    void FormCreate();
    void CheckBox1Click();
    void CheckBox2Click();
    void SB1Click();
    void SB2Click();
    void SB3Click();
    void SB4Click();
    void SB5Click();
    void SB6Click();
    void N2Click();

private:
    void buildControls();
    void guarded(const std::function<void()>& step);
    void storeSwitch(QCheckBox* box, std::string_view key);
    void readSwitch(const SettingsList& loaded, int row, QCheckBox* box, std::string_view key);
    void pickColourFor(std::string_view key);
    void pickColourByCombo(
        QComboBox* combo, const std::array<std::pair<const char*, std::string_view>, 3>& keys);
    void store(std::string_view key, std::string_view value);
    void save();

    std::shared_ptr<ConfigDialogs> dialogs_;
    qtui::ErrorReporter errors_ { QStringLiteral("kvelar-config") };
    SettingsStore Config;
    QColor CD;
    QFont FD;

    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QFrame* Panel1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QToolButton* SB1 = nullptr;
    QToolButton* SB2 = nullptr;
    QToolButton* SB3 = nullptr;
    QToolButton* SB4 = nullptr;
    QToolButton* SB5 = nullptr;
    QToolButton* SB6 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
};

// The style text of a font's style set: "[]", "[fsBold]", "[fsItalic]" or "[fsBold,fsItalic]";
// empty for a set with any other member (underline, strike-out), which is not stored.
std::string styleText(const QFont& font);

} // namespace kvelar::config
