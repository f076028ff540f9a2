#pragma once

// The feed of the Cpu\Cpu mode, as the feed timer T6 drives it: at every tick the exchange file is
// read afresh into the exchange buffer LoadtxtCpuCpu, and the feed settings decide whether the Enter
// key may start a turn or a turn starts at once. The caller applies the step to its window (Talk,
// the timer's interval, Speak); the turn then takes the buffer's first line as the user's phrase.

#include "errors.h"
#include "files.h"
#include "line_list.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kvelar {

enum class FeedWay {
    OnEnter, // one turn per Enter key press
    OnTimer, // one turn per period
};

// The period field's limits, in seconds (36000 s is ten hours).
inline constexpr int kMinPeriod = 1;
inline constexpr int kMaxPeriod = 36000;

struct FeedSettings {
    std::string path; // the exchange file, 1251 text as the program spells it
    FeedWay way = FeedWay::OnEnter;
    int periodSeconds = 1;
};

struct FeedStep {
    enum class Action {
        None, // the file could not be read: nothing changes, no turn
        EnableTalk, // Enter feeding: enable Talk; the interval stays
        Speak, // timer feeding: set the interval, disable Talk, press Speak
    };
    Action action = Action::None;
    int intervalMs = 0; // for Speak: the timer's new interval
    // The error to show for this tick. A file that keeps failing is reported once, and again only
    // after a successful read in between or a change of the path: the timer ticks every few
    // milliseconds and must not bury the user in message boxes. A path that is being edited is
    // reported only once it has stayed the same for kSettleMs.
    std::optional<PlatformError> report;
};

// True when the path names a file of the knowledge base (anything under "Base") or the settings
// file: the feed writes each reply over the exchange file, so such a path would destroy it.
bool isProtectedExchangePath(std::string_view path1251);
// The refusal for such a path, as a PlatformError carrying the message shown (1251 text).
PlatformError protectedExchangePath(std::string_view path1251);

class ExchangeFeed {
public:
    // How long a changed path must stay the same before its failure is reported.
    static constexpr std::int64_t kSettleMs = 1000;

    ExchangeFeed();

    // One tick of T6. The file is read again only when it changed on disk (size, inode or time
    // stamp) or the path changed; an unchanged file leaves the buffer as it is.
    FeedStep tick(const FeedSettings& settings);

    // Milliseconds of a steady clock (tests replace it).
    std::function<std::int64_t()> nowMs;
    // Number of successful reads of the exchange file so far.
    int reads() const noexcept { return reads_; }

    // The exchange buffer: the exchange file's lines as last read. A failed read leaves it as it was.
    LineList LoadtxtCpuCpu;

    // The phrase of the next turn: the buffer's first line (empty for an empty file).
    std::string firstLine() const { return LoadtxtCpuCpu.line(0); }

private:
    bool failureReported_ = false;
    std::string failedPath_;
    // The path seen at the last tick and since when it has been the same.
    std::optional<std::string> seenPath_;
    std::int64_t seenSince_ = 0;
    // What the buffer holds: the file at this path with this stamp.
    bool loaded_ = false;
    std::string loadedPath_;
    files::Stamp loadedStamp_;
    int reads_ = 0;
};

} // namespace kvelar
