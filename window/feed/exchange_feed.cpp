#include "exchange_feed.h"

#include <algorithm>

namespace kvelar {

FeedStep ExchangeFeed::tick(const FeedSettings& settings)
{
    FeedStep step;
    try {
        // Read into a fresh list first: a file that cannot be read must leave the buffer holding
        // what the last good read gave.
        LineList fresh;
        fresh.load(settings.path);
        LoadtxtCpuCpu = std::move(fresh);
    } catch (const PlatformError& error) {
        if (!failureReported_ || failedPath_ != settings.path) {
            failureReported_ = true;
            failedPath_ = settings.path;
            step.report = error;
        }
        return step;
    }
    failureReported_ = false;

    if (settings.way == FeedWay::OnTimer) {
        step.action = FeedStep::Action::Speak;
        step.intervalMs = std::clamp(settings.periodSeconds, kMinPeriod, kMaxPeriod) * 1000;
    } else {
        step.action = FeedStep::Action::EnableTalk;
    }
    return step;
}

} // namespace kvelar
