// The main window's handlers: the creation step, the control poll, the start-up steps, the turn
// with its display lines, transcript and log, the modes, the effects and the forwarding to the
// typing aids, the appearance menu and the feed.

#include "about_box.h"
#include "appearance_menu.h"
#include "base_files.h"
#include "codepage.h"
#include "colour_value.h"
#include "completion_panel.h"
#include "config_rows.h"
#include "config_values.h"
#include "exchange_feed.h"
#include "external_feed.h"
#include "feed_dialog.h"
#include "input_aids.h"
#include "legacy_fonts.h"
#include "main_window.h"
#include "poll_pacer.h"
#include "secondary_window.h"
#include "text_1251.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

// Start-up timing for bench/window_startup.sh; silent unless the category is switched on
// (QT_LOGGING_RULES="kvelar.startup.debug=true").
Q_LOGGING_CATEGORY(lcStartup, "kvelar.startup", QtWarningMsg)

namespace kvelar {

namespace {

const QString kLoading = QStringLiteral("Идёт загрузка подождите...");

// Smallest outer size the closing animation shrinks the window to.
constexpr int kMinimumWidth = 136;
constexpr int kMinimumHeight = 39;
constexpr int kAnimationSteps = 80;
constexpr int kCloseSoundFrom = 10;
// Longest wait between two tries of a failing base count.
constexpr int kCountRetryMaxMs = 2000;

// A style-text row; a value that is no style text keeps the style as it was.
void applyStyleRow(QFont& font, const std::string& value)
{
    using config_values::FontStyle;
    if (const std::optional<FontStyle> style = config_values::readStyleText(value)) {
        font.setItalic(*style == FontStyle::Italic || *style == FontStyle::BoldItalic);
        font.setBold(*style == FontStyle::Bold || *style == FontStyle::BoldItalic);
    }
}

// A face row: a face name of at most 31 characters; an empty value leaves the face alone.
void applyFaceRow(QFont& font, const std::string& value)
{
    if (value.empty())
        return;
    const QString family = qtui::fromCp1251(value.substr(0, 31));
    qtui::ensureDrawableFace(family);
    font.setFamily(family);
}

// A size row: a size in points (a negative value is a height in pixels), kept to what the toolkit
// can draw.
constexpr int kLargestFontSize = 200;
void applySizeRow(QFont& font, int size)
{
    if (size > 0)
        font.setPointSize(std::min(size, kLargestFontSize));
    else if (size < 0)
        font.setPixelSize(size < -kLargestFontSize ? kLargestFontSize : -size);
}

} // namespace

// --- Creation step ---------------------------------------------------------------------------------

void TForm1::FormCreate()
{
    applyHintSettings();
    // Panel 0's texts are shown whole in the face the bar is actually drawn with.
    SB1->fitTexts(0, { kLoading, completion::idleText(), completion::noneText() });
    // Each step stops the rest at its first error, as the creation handler does.
    runGuarded([this] {
        RE2.load(base_files::kWordsAtStart);
        ConfigFile.load(kConfigFileName);
        applyConfigRows();
        installApplicationMessage();
    });
}

void TForm1::applyConfigRows()
{
    namespace rows = config_rows;
    // In row order: the first row that fails stops the rest.
    auto row = [this](const rows::Row& r) { return ConfigFile.rowValue(r.number); };
    auto colour = [&](const rows::Row& r) { return qtui::colourFromValue(toInteger(row(r))); };
    AppearanceMenu& pickers = *appearance_;

    setBackgroundColor(this, colour(rows::kColourMainBackground));
    setBackgroundColor(RE1, colour(rows::kColourOutputBackground));
    setBackgroundColor(Input, colour(rows::kColourInputBackground));
    setCaptionColor(Speak, colour(rows::kColourSpeakCaption));
    setCaptionColor(Cancel, colour(rows::kColourCancelCaption));
    setCaptionColor(EnRus, colour(rows::kColourEnRusCaption));
    pickers.ColorDialog2 = colour(rows::kColourUser);
    pickers.ColorDialog3 = colour(rows::kColourCpu);
    setTextColor(Input, colour(rows::kColourMyString));
    applyFaceRow(pickers.FontDialog1, row(rows::kFont1));
    applyStyleRow(pickers.FontDialog1, row(rows::kStyle1));
    applySizeRow(pickers.FontDialog1, toInteger(row(rows::kSize1)));
    applyFaceRow(pickers.FontDialog2, row(rows::kFont2));
    applyStyleRow(pickers.FontDialog2, row(rows::kStyle2));
    applySizeRow(pickers.FontDialog2, toInteger(row(rows::kSize2)));
    applyFaceRow(pickers.FontDialog3, row(rows::kFont3));
    applyStyleRow(pickers.FontDialog3, row(rows::kStyle3));
}

// --- Control poll ------------------------------------------------------------------------------------

void TForm1::T1Timer()
{
    const bool hasText = !Input->text().isEmpty();
    Speak->setEnabled(hasText);
    EnRus->setEnabled(hasText);
    Talk->setEnabled(hasText);
    const bool hasLines = display_->lineCount() > 0;
    Cancel->setEnabled(hasLines);
    N3->setEnabled(hasLines);
    if (!hasText && N24->isChecked())
        arm(T11);
    N23->setEnabled(completion::offersCompletion(SB1->panelText(0)));
    // An open menu keeps the keyboard while it is open; the focus comes back at the first tick
    // after it closed.
    if (!Input->hasFocus() && !QApplication::activePopupWidget())
        Input->setFocus();
    pacer_->settle(guardScanPending());
}

bool TForm1::guardScanPending() const
{
    const int length = static_cast<int>(Input->text().size());
    return length > 0 && guardTicks_ <= length;
}

// --- Start-up steps ----------------------------------------------------------------------------------

void TForm1::T3Timer()
{
    const bool counted = runGuarded(
        [this] {
            SB1->setPanelText(0, kLoading);
            Input->setReadOnly(true);
            Speak->setEnabled(false);
            const BaseCount count = countBase();
            SB1->setPanelText(1, qtui::fromCp1251(baseCountText(count)));
            Input->setReadOnly(false);
            Speak->setEnabled(true);
            SB1->setPanelText(0, completion::idleText());
            T3->stop();
            qCDebug(lcStartup, "base counted, window %s, at %lld ms since the epoch",
                isVisible() ? "visible" : "hidden",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        },
        "T3");
    // A count that fails (a missing main file) is tried again, less and less often, up to once every
    // two seconds: an idle window does not retry it at every tick.
    if (!counted)
        T3->setInterval(std::min(std::max(T3->interval(), kFastTick) * 2, kCountRetryMaxMs));
    else
        T3->setInterval(kFastTick);
}

void TForm1::T8Timer()
{
    runGuarded(
        [this] {
            const BaseStatistics stats = baseStatistics();
            N18->setText(N18->text() + QStringLiteral(" [%1]").arg(stats.incoming));
            N19->setText(N19->text() + QStringLiteral(" [%1]").arg(stats.outgoing));
            N20->setText(N20->text() + QStringLiteral(" [%1]").arg(stats.total));
            T8->stop();
        },
        "T8");
}

void TForm1::T5Timer()
{
    runGuarded(
        [this] {
            const QString text = Input->text();
            if (T5Guard.tick(qtui::toCp1251(text))) {
                RE1->setEnabled(false);
                Input->clear();
                return;
            }
            if (!text.isEmpty())
                ++guardTicks_;
            pacer_->settle(guardScanPending());
        },
        "T5");
}

void TForm1::T12Timer()
{
    runGuarded(
        [this] {
            display_->clear();
            dialogue_->writeTranscriptHeader();
            T12->stop();
        },
        "T12");
}

void TForm1::T10Timer()
{
    runGuarded(
        [this] {
            dialogue_->greet();
            T10->stop();
        },
        "T10");
}

void TForm1::T2Timer()
{
    runGuarded([this] { dialogue_->idleTick(); }, "T2");
}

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

// --- Effects -----------------------------------------------------------------------------------------

void TForm1::T7Timer()
{
    runGuarded(
        [this] {
            // A settings list too short to hold the row reads as an empty value: the effect runs and
            // no error repeats at every tick.
            const int row = config_rows::kSoundEffect.number;
            const std::string value = static_cast<int>(ConfigFile.list().lines().size()) >= row
                ? ConfigFile.rowValue(row)
                : std::string();
            if (!config_values::startEffectRuns(value)) {
                pacer_->settle(false);
                return;
            }
            RandomSource& random = *services_.random;
            setBusy(true);
            random.reseed();
            MP4->play();
            Input->setReadOnly(true);
            for (QAction* top : { N1, N5, N11, N25 })
                top->setEnabled(false);
            int jumps = 0;
            do
                jumps = random.between(1, 250);
            while (jumps < 125);
            auto position = [&random] {
                int p = 0;
                do
                    p = random.between(1, 105);
                while (p < 95);
                return p;
            };
            for (int i = 0; i < jumps; ++i) {
                const int left = position();
                const int top = position();
                move(pos().x(), top);
                move(left, top);
            }
            centerOnDesktop();
            Input->setReadOnly(false);
            for (QAction* top : { N1, N5, N11 })
                top->setEnabled(true);
            T7->stop();
            arm(T10);
            N25->setEnabled(true);
            display_->clear();
            setBusy(false);
        },
        "T7");
}

void TForm1::T4Timer()
{
    runGuarded(
        [this] {
            if (Form4 && Form4->isVisible())
                Form4->requestClose();
            ++Tag;
            if (Tag == 1)
                animationStartGeometry_ = QRect(pos(), size());
            if (Tag >= kAnimationSteps) {
                T4->stop();
                if (runExitSequence())
                    return;
                // The log could not be written: the animation ends and the window is whole and usable
                // again; a later exit mark animates afresh.
                setFixedSize(animationStartGeometry_.size());
                move(animationStartGeometry_.topLeft());
                Tag = 0;
                return;
            }
            move(pos().x() - 3, pos().y() - 2);
            setFixedSize(std::max(width() - 10, kMinimumWidth), std::max(height() - 8, kMinimumHeight));
            if (Tag >= kCloseSoundFrom)
                MP6->play();
        },
        "T4");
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

} // namespace kvelar
