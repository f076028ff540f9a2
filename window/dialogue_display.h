#pragma once

// The dialogue display RE1 and its bookkeeping: centred lines in the speakers' styles, the count of
// lines shown (an empty last line is not counted), clearing and taking back the last line.

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

class QTextEdit;

namespace kvelar {

class DialogueDisplay {
public:
    enum class LineStyle { User, Bot, Service };

    // Where a speaker's style is held (the appearance menu's pickers); read at every line.
    struct SpeakerStyle {
        const QColor* color = nullptr;
        const QFont* font = nullptr;
    };

    // Colour of the service lines (teal), as stored in Config.ini.
    static constexpr int kServiceColour = 8421376;

    // `changed` runs after every change of the display (the window's polls wake up on it).
    DialogueDisplay(QTextEdit* RE1, SpeakerStyle user, SpeakerStyle bot, std::function<void()> changed);

    // Appends one line: User/Bot set the current attributes to that speaker's style first; Service
    // only sets the colour teal and keeps face, size and style as they are.
    void append(const QString& text, LineStyle style);
    // Number of lines; an empty last line is not counted.
    int lineCount() const;
    QString line(int index) const;
    void clear();
    // Removes the last counted line (the undo).
    void removeLastLine();

private:
    QTextEdit* RE1_;
    SpeakerStyle user_;
    SpeakerStyle bot_;
    std::function<void()> changed_;
    int lines_ = 0;
};

} // namespace kvelar
