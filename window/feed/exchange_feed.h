#pragma once

// The feed of the Cpu\Cpu mode, as the feed timer T6 drives it: at every tick the exchange file is
// read afresh into the exchange buffer LoadtxtCpuCpu, and the feed settings decide whether the Enter
// key may start a turn or a turn starts at once. The caller applies the step to its window (Talk,
// the timer's interval, Speak); the turn then takes the buffer's first line as the user's phrase.

#include "errors.h"
#include "line_list.h"

#include <optional>
#include <string>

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
    // milliseconds and must not bury the user in message boxes.
    std::optional<PlatformError> report;
};

class ExchangeFeed {
public:
    // One tick of T6.
    FeedStep tick(const FeedSettings& settings);

    // The exchange buffer: the exchange file's lines as last read. A failed read leaves it as it was.
    LineList LoadtxtCpuCpu;

    // The phrase of the next turn: the buffer's first line (empty for an empty file).
    std::string firstLine() const { return LoadtxtCpuCpu.line(0); }

private:
    bool failureReported_ = false;
    std::string failedPath_;
};

} // namespace kvelar
