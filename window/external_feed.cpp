#include "external_feed.h"

#include "config_rows.h"
#include "feed_dialog.h"
#include "main_window.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace kvelar {

ExternalFeed::ExternalFeed(TForm1& form)
    : form_(form)
{
}
ExternalFeed::~ExternalFeed() = default;

// The feed dialog is created by the program entry after the main window; it is wired to the window
// on first use.
TForm2* ExternalFeed::dialog()
{
    auto* dialog = dynamic_cast<TForm2*>(form_.Form2);
    if (dialog && dialog != wired_) {
        wired_ = dialog;
        // The dialog's changes clear the "initial look" mark of the appearance menu.
        dialog->onEdited = [this] { form_.N13->setChecked(false); };
        if (!dialog->runGuarded)
            dialog->runGuarded = [this](const std::function<void()>& handler) { form_.runGuarded(handler); };
        if (!dialog->onCloseRequested)
            dialog->onCloseRequested = [this, dialog] { form_.closeSecondary(dialog); };
    }
    return dialog;
}

void ExternalFeed::N38Click()
{
    TForm2* d = dialog();
    if (!d)
        return;
    const std::string path = form_.ConfigFile.rowValue(config_rows::kAdres.number);
    d->setExchangePath(path);
    d->SpinEdit1->setValue(1);
    form_.openSecondary(d);
}

void ExternalFeed::refresh()
{
    const TForm2* d = dialog();
    FeedSettings settings = d ? d->feedSettings() : FeedSettings {};
    settings.path = exchangePath();
    settings.way = FeedWay::OnEnter;
    const int readsBefore = feed_.reads();
    feed_.tick(settings);
    if (feed_.reads() != readsBefore)
        form_.LoadtxtCpuCpu = feed_.LoadtxtCpuCpu;
}

std::string ExternalFeed::exchangePath() const
{
    const auto* d = dynamic_cast<const TForm2*>(form_.Form2);
    if (d && d->pathChanged())
        return d->exchangePath();
    try {
        return form_.ConfigFile.rowValue(config_rows::kAdres.number);
    } catch (const PlatformError&) {
        // No row 31 (the settings file failed at start, which was reported then).
        return d ? d->exchangePath() : std::string(TForm2::kDesignedPath);
    }
}

void ExternalFeed::T6Timer()
{
    const TForm2* d = dialog();
    FeedSettings settings = d ? d->feedSettings() : FeedSettings {};
    settings.path = exchangePath();
    const int readsBefore = feed_.reads();
    const FeedStep step = feed_.tick(settings);
    const bool changed = feed_.reads() != readsBefore;
    if (changed)
        form_.LoadtxtCpuCpu = feed_.LoadtxtCpuCpu;

    switch (step.action) {
    case FeedStep::Action::None:
        if (step.report)
            throw *step.report;
        return;
    case FeedStep::Action::EnableTalk:
        form_.Talk->setEnabled(true);
        // While the file stays as it is the tick comes less often; the Enter key reads the file
        // afresh before its turn (refresh), so nothing waits for a tick.
        // An interval that timer feeding set stays as it is.
        if (form_.T6->interval() <= kQuietFeedMs)
            form_.T6->setInterval(changed ? TForm1::kFastTick : kQuietFeedMs);
        return;
    case FeedStep::Action::Speak:
        form_.T6->setInterval(step.intervalMs);
        form_.Talk->setEnabled(false);
        // Pressing a button from the program runs its handler even while it is disabled.
        form_.SpeakClick();
        return;
    }
}

} // namespace kvelar
