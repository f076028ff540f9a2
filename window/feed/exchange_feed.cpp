/*
 * Decides whether a path may serve as the exchange file and runs the feed's timer ticks.
 * isProtectedExchangePath resolves a path and refuses anything under Base or the settings file.
 * Each ExchangeFeed::tick tracks how long the path has stayed the same, refuses protected paths,
 * and rereads the file only when its path or stamp changed. It then returns Speak with a clamped
 * interval or EnableTalk. A failure is reported once per path, and only after the path has settled
 * for kSettleMs.
 */
#include "exchange_feed.h"

#include "codepage.h"
#include "settings_store.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace kvelar {

namespace {

namespace fs = std::filesystem;

// The file a program name reaches, with links and "." / ".." resolved as far as they exist.
fs::path reached(std::string_view name)
{
    std::error_code ec;
    // If the absolute path cannot be formed, an empty path comes back, and isProtectedExchangePath
    // then treats the name as unprotected.
    fs::path path = fs::absolute(files::resolve(name), ec);
    if (ec)
        return {};
    fs::path canonical = fs::weakly_canonical(path, ec);
    // When weakly_canonical fails, the lexically normalised absolute path is used, so "." and ".."
    // are still removed.
    return ec ? path.lexically_normal() : canonical;
}

// Component-wise prefix test: outer "C:/app/Base" contains "C:/app/Base/a.txt", but not
// "C:/app/Based/x", because "Based" differs from "Base".
bool within(const fs::path& inner, const fs::path& outer)
{
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end())
            break; // a trailing separator
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace

bool isProtectedExchangePath(std::string_view path1251)
{
    if (path1251.empty())
        return false;
    const fs::path target = reached(path1251);
    if (target.empty())
        return false;
    return within(target, reached("Base")) || target == reached(kConfigFileName);
}

PlatformError protectedExchangePath(std::string_view path1251)
{
    return PlatformError(
        cp1251::fromUtf8("Файл обмена не может быть файлом базы знаний (папка Base) или файлом "
                         "настроек Config.ini: ")
        + std::string(path1251));
}

ExchangeFeed::ExchangeFeed()
    : nowMs([] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
    })
{
}

FeedStep ExchangeFeed::tick(const FeedSettings& settings)
{
    FeedStep step;
    const std::int64_t now = nowMs();
    if (!seenPath_) {
        // The first tick: the path is not being edited.
        seenPath_ = settings.path;
        // Backdating by kSettleMs lets a failure on the very first tick be reported at once.
        seenSince_ = now - kSettleMs;
    } else if (*seenPath_ != settings.path) {
        seenPath_ = settings.path;
        // A changed path restarts the settle clock: if the path changes at 5000 ms, its failure
        // can first be reported at 6000 ms.
        seenSince_ = now;
    }

    if (isProtectedExchangePath(settings.path)) {
        // Never read, never written: refused like a file that cannot be opened.
        loaded_ = false;
        if (now - seenSince_ >= kSettleMs && (!failureReported_ || failedPath_ != settings.path)) {
            failureReported_ = true;
            failedPath_ = settings.path;
            step.report = protectedExchangePath(settings.path);
        }
        return step;
    }

    const files::Stamp stamp = files::stamp(settings.path);
    // A missing file never counts as unchanged, so it is read again and its failure goes through
    // the catch below.
    const bool unchanged = loaded_ && stamp.exists && loadedPath_ == settings.path && stamp == loadedStamp_;
    if (!unchanged) {
        try {
            // Read into a fresh list first: a file that cannot be read must leave the buffer holding
            // what the last good read gave.
            LineList fresh;
            fresh.load(settings.path);
            ++reads_;
            LoadtxtCpuCpu = std::move(fresh);
            loaded_ = true;
            loadedPath_ = settings.path;
            loadedStamp_ = stamp;
        } catch (const PlatformError& error) {
            loaded_ = false;
            const bool settled = now - seenSince_ >= kSettleMs;
            if (settled && (!failureReported_ || failedPath_ != settings.path)) {
                failureReported_ = true;
                failedPath_ = settings.path;
                step.report = error;
            }
            return step;
        }
    }
    // After a good or unchanged read, the next failure on the same path is reported again.
    failureReported_ = false;

    if (settings.way == FeedWay::OnTimer) {
        step.action = FeedStep::Action::Speak;
        // Example: 0 s clamps to 1, giving 1000 ms; 50000 s clamps to 36000, giving 36000000 ms,
        // which still fits an int.
        step.intervalMs = std::clamp(settings.periodSeconds, kMinPeriod, kMaxPeriod) * 1000;
    } else {
        step.action = FeedStep::Action::EnableTalk;
    }
    return step;
}

} // namespace kvelar
