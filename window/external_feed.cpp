#include "external_feed.h"

#include "config_rows.h"
#include "feed_dialog.h"
#include "secondary_window.h"
#include "settings_store.h"
#include "window_timers.h"

#include <QAbstractButton>
#include <QAction>
#include <QSpinBox>
#include <QTimer>

namespace kvelar {

ExternalFeed::ExternalFeed(FeedHost host)
    : host_(std::move(host))
{
}
ExternalFeed::~ExternalFeed() = default;

const TForm2* ExternalFeed::openedDialog() const
{
    return host_.form2 ? dynamic_cast<const TForm2*>(*host_.form2) : nullptr;
}

// The feed dialog is created by the program entry after the main window; it is wired to the window
// on first use.
TForm2* ExternalFeed::dialog()
{
    auto* dialog = host_.form2 ? dynamic_cast<TForm2*>(*host_.form2) : nullptr;
    if (dialog && dialog != wired_) {
        wired_ = dialog;
        // The dialog's changes clear the "initial look" mark of the appearance menu.
        dialog->onEdited = [this] { host_.n13->setChecked(false); };
        if (!dialog->runGuarded)
            dialog->runGuarded = host_.runGuarded;
        if (!dialog->onCloseRequested)
            dialog->onCloseRequested = [this, dialog] { host_.closeSecondary(dialog); };
    }
    return dialog;
}

void ExternalFeed::N38Click()
{
    TForm2* d = dialog();
    if (!d)
        return;
    const std::string path = host_.config->rowValue(config_rows::kAdres.number);
    d->setExchangePath(path);
    d->SpinEdit1->setValue(1);
    host_.openSecondary(d);
}

void ExternalFeed::refresh()
{
    const TForm2* d = dialog();
    FeedSettings settings = d ? d->feedSettings() : FeedSettings {};
    settings.path = exchangePath();
    settings.way = FeedWay::OnEnter;
    feed_.tick(settings);
}

std::string ExternalFeed::exchangePath() const
{
    const TForm2* d = openedDialog();
    if (d && d->pathChanged())
        return d->exchangePath();
    try {
        return host_.config->rowValue(config_rows::kAdres.number);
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

    switch (step.action) {
    case FeedStep::Action::None:
        if (step.report)
            throw *step.report;
        return;
    case FeedStep::Action::EnableTalk:
        host_.talk->setEnabled(true);
        // While the file stays as it is the tick comes less often; the Enter key reads the file
        // afresh before its turn (refresh), so nothing waits for a tick.
        // An interval that timer feeding set stays as it is.
        if (host_.t6->interval() <= kQuietFeedMs)
            host_.t6->setInterval(changed ? window_timers::kFastTick : kQuietFeedMs);
        return;
    case FeedStep::Action::Speak:
        host_.t6->setInterval(step.intervalMs);
        host_.talk->setEnabled(false);
        // Pressing a button from the program runs its handler even while it is disabled.
        host_.speakClick();
        return;
    }
}

} // namespace kvelar
