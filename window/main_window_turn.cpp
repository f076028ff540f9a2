// The main window's turn: Speak and Enter, the undo, the delayed and follow-up remarks, a new
// dialogue and the exit sequence with its log, the two dialogue modes, the About box, and the
// engine's view of the window (DialogueHost).

#include "about_box.h"
#include "exchange_feed.h"
#include "external_feed.h"
#include "main_window.h"
#include "secondary_window.h"
#include "text_1251.h"

#include <QLineEdit>
#include <QTimer>
#include <cstdio>

namespace kvelar {

// --- The turn ----------------------------------------------------------------------------------------

void TForm1::SpeakClick()
{
    runGuarded([this] {
        const bool cpuCpu = Cpu31->isChecked();
        if (cpuCpu) {
            const std::string path = exchangePath();
            if (isProtectedExchangePath(path))
                throw protectedExchangePath(path);
            dialogue_->speak(feed_->LoadtxtCpuCpu().line(0), DialogueMode::CpuCpu, path);
        } else
            dialogue_->speak(qtui::toCp1251(Input->text()), DialogueMode::CpuUser);
    });
}

void TForm1::TalkClick()
{
    // In the Cpu\Cpu mode the Enter key takes the exchange file as it is now.
    if (Cpu31->isChecked())
        runGuarded([this] { feed_->refresh(); });
    SpeakClick();
}

void TForm1::CancelClick()
{
    runGuarded([this] {
        dialogue_->undo();
        arm(T7);
    });
}

void TForm1::N3Click()
{
    CancelClick();
}

void TForm1::T13Timer()
{
    runGuarded([this] { dialogue_->T13Timer(); }, "T13");
}

void TForm1::T9Timer()
{
    runGuarded([this] { dialogue_->T9Timer(); }, "T9");
}

std::string TForm1::exchangePath() const
{
    return feed_->exchangePath();
}

// --- Transcript and log ------------------------------------------------------------------------------

void TForm1::N2Click()
{
    runGuarded([this] {
        display_->clear();
        dialogue_->newDialogue();
        Input->clear();
        arm(T7);
        arm(T10);
    });
}

bool TForm1::runExitSequence()
{
    if (!runGuarded([this] { dialogue_->writeExitLog(); }))
        return false;
    // The program ends: an open secondary window goes first, so the main window takes the close.
    for (SecondaryWindow* window : { Form2, Form3, Form4 })
        if (window && window->isVisible())
            closeSecondary(window);
    close();
    return true;
}

void TForm1::endFromOutside()
{
    if (closedForGood_)
        return;
    for (QTimer* timer : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        timer->stop();
    try {
        dialogue_->writeExitLog();
    } catch (...) {
        std::fprintf(stderr, "kvelar: the dialogue log was not written: %s\n",
            describeError(std::current_exception()).toLocal8Bit().constData());
    }
    for (SecondaryWindow* window : { Form2, Form3, Form4 })
        if (window && window->isVisible())
            closeSecondary(window);
    close();
}

void TForm1::N4Click()
{
    runExitSequence();
}

// --- Modes -------------------------------------------------------------------------------------------

void TForm1::CpuUser1Click()
{
    runGuarded([this] {
        Input->clear();
        arm(T1);
        SB1->setPanelText(2, QStringLiteral("Режим Cpu\\User"));
        display_->append(
            QStringLiteral("Сервис:   // Режим диалога Cpu\\User."), DialogueDisplay::LineStyle::Service);
        display_->append(QString(), DialogueDisplay::LineStyle::Service);
        CpuUser1->setChecked(true);
        Cpu31->setChecked(false);
        T6->stop();
    });
}

void TForm1::Cpu31Click()
{
    runGuarded([this] {
        T1->stop();
        SB1->setPanelText(2, QStringLiteral("Режим Cpu\\Cpu"));
        display_->append(
            QStringLiteral("Сервис:   // Режим диалога Cpu\\Cpu."), DialogueDisplay::LineStyle::Service);
        CpuUser1->setChecked(false);
        Cpu31->setChecked(true);
        arm(T6);
    });
}

// --- Secondary windows and forwarded handlers -----------------------------------------------------

void TForm1::N12Click()
{
    runGuarded([this] {
        T1->stop();
        if (auto* about = dynamic_cast<TForm3*>(Form3))
            about->setHeight(TForm3::kCollapsedHeight);
        openSecondary(Form3);
    });
}

// --- DialogueHost ----------------------------------------------------------------------------------

void TForm1::showLine(Speaker speaker, const std::string& text)
{
    display_->append(qtui::fromCp1251(text),
        speaker == Speaker::User ? DialogueDisplay::LineStyle::User : DialogueDisplay::LineStyle::Bot);
}

void TForm1::removeLastShownLine()
{
    display_->removeLastLine();
}

void TForm1::setBusyCursor(bool busy)
{
    setBusy(busy);
}

void TForm1::clearInput()
{
    Input->clear();
}

QTimer* TForm1::timerFor(TimerId timer) const
{
    switch (timer) {
    case TimerId::T4:
        return T4;
    case TimerId::T9:
        return T9;
    case TimerId::T13:
        return T13;
    }
    return nullptr;
}

void TForm1::setTimerEnabled(TimerId timer, bool enabled)
{
    QTimer* t = timerFor(timer);
    if (enabled)
        arm(t);
    else if (t)
        t->stop();
}

void TForm1::setTimerInterval(TimerId timer, int milliseconds)
{
    if (QTimer* t = timerFor(timer))
        t->setInterval(milliseconds <= 1 ? kFastTick : milliseconds);
}

// DialogueHost: a notice that stops nothing is shown like an error, once (the engine asks once).
void TForm1::notice(const std::string& text)
{
    reportError(qtui::fromCp1251(text));
}

} // namespace kvelar
