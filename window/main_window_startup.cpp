// The main window's start: the creation step that applies Config.ini, the control poll, and the
// start-up steps (base count, statistics, input guard, transcript header, greeting, idle remark).

#include "appearance_menu.h"
#include "base_files.h"
#include "codepage.h"
#include "colour_value.h"
#include "completion_panel.h"
#include "config_rows.h"
#include "config_values.h"
#include "control_colours.h"
#include "legacy_fonts.h"
#include "main_window.h"
#include "poll_pacer.h"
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

// Start-up timing for bench/window_startup.sh; silent unless the category is switched on
// (QT_LOGGING_RULES="kvelar.startup.debug=true").
Q_LOGGING_CATEGORY(lcStartup, "kvelar.startup", QtWarningMsg)

namespace kvelar {

namespace {

const QString kLoading = QStringLiteral("Идёт загрузка подождите...");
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

    control_colours::setBackgroundColor(this, colour(rows::kColourMainBackground));
    control_colours::setBackgroundColor(RE1, colour(rows::kColourOutputBackground));
    control_colours::setBackgroundColor(Input, colour(rows::kColourInputBackground));
    control_colours::setCaptionColor(Speak, colour(rows::kColourSpeakCaption));
    control_colours::setCaptionColor(Cancel, colour(rows::kColourCancelCaption));
    control_colours::setCaptionColor(EnRus, colour(rows::kColourEnRusCaption));
    pickers.ColorDialog2 = colour(rows::kColourUser);
    pickers.ColorDialog3 = colour(rows::kColourCpu);
    control_colours::setTextColor(Input, colour(rows::kColourMyString));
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

} // namespace kvelar
