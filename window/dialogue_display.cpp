/*
 * Writes the dialogue into RE1 as one centred block per appended line and counts those blocks in
 * lines_ until a clear. Speaker formats are built from the held colour and font pointers at each
 * append, so a style confirmed later reaches only later lines. Each change calls changed_, and
 * line, lineCount and removeLastLine find lines by block number.
 */
#include "dialogue_display.h"

#include "colour_value.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <utility>

namespace kvelar {

namespace {
QTextCharFormat speakerFormat(const QColor& color, const QFont& font)
{
    QTextCharFormat format;
    format.setForeground(color);
    format.setFontFamilies(QStringList { font.family() });
    // The format keeps only face, size, bold or normal weight and italic; underline and strike-out
    // are always cleared.
    format.setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : 8);
    format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.italic());
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}
} // namespace

DialogueDisplay::DialogueDisplay(
    QTextEdit* RE1, SpeakerStyle user, SpeakerStyle bot, std::function<void()> changed)
    : RE1_(RE1)
    , user_(user)
    , bot_(bot)
    , changed_(std::move(changed))
{
}

void DialogueDisplay::append(const QString& text, LineStyle style)
{
    QTextCharFormat format = RE1_->currentCharFormat();
    switch (style) {
    case LineStyle::User:
        format = speakerFormat(*user_.color, *user_.font);
        break;
    case LineStyle::Bot:
        format = speakerFormat(*bot_.color, *bot_.font);
        break;
    case LineStyle::Service:
        format.setForeground(qtui::colourFromValue(kServiceColour));
        break;
    }
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCursor cursor(RE1_->document());
    cursor.movePosition(QTextCursor::End);
    // A fresh or cleared document already holds one empty block, so the first line reuses it
    // instead of inserting a block that would leave an empty first line.
    if (lines_ > 0) {
        cursor.insertBlock(centred, format);
    } else {
        cursor.setBlockFormat(centred);
        cursor.setBlockCharFormat(format);
    }
    cursor.insertText(text, format);
    ++lines_;
    changed_();
    RE1_->setTextCursor(cursor);
    // Leaving the line's format current makes a following Service line inherit that speaker's
    // face, size and style.
    RE1_->setCurrentCharFormat(format);
    RE1_->ensureCursorVisible();
}

int DialogueDisplay::lineCount() const
{
    if (lines_ == 0)
        return 0;
    const QTextBlock last = RE1_->document()->findBlockByNumber(lines_ - 1);
    // Only the last counted block is checked: an empty string appended as the third line gives
    // lines_ 3 but lineCount 2.
    return last.text().isEmpty() ? lines_ - 1 : lines_;
}

QString DialogueDisplay::line(int index) const
{
    if (index < 0 || index >= lines_)
        return {};
    return RE1_->document()->findBlockByNumber(index).text();
}

void DialogueDisplay::clear()
{
    const QTextCharFormat format = RE1_->currentCharFormat();
    RE1_->clear();
    RE1_->setCurrentCharFormat(format);
    lines_ = 0;
    changed_();
}

void DialogueDisplay::removeLastLine()
{
    const int index = lineCount() - 1;
    if (index < 0)
        return;
    changed_();
    QTextDocument* document = RE1_->document();
    const QTextBlock block = document->findBlockByNumber(index);
    QTextCursor cursor(document);
    if (lines_ == 1) {
        const QTextCharFormat format = RE1_->currentCharFormat();
        RE1_->clear();
        RE1_->setCurrentCharFormat(format);
        lines_ = 0;
        return;
    }
    if (index + 1 < lines_) {
        // A later (empty, uncounted) line stays: remove this block with its separator.
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        // The last block goes together with the separator before it, so no empty block remains at
        // the end.
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    --lines_;
}

} // namespace kvelar
