#pragma once

// Stand-ins for the services the engine asks of its front end (engine/platform.h): a fixed clock, a
// scripted and a seeded random source, and a sound output and a dialogue host that record what they
// were asked. Recorded texts are kept in UTF-8, for readable failures.

#include "platform.h"

#include <deque>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kvelar::test {

class FixedClock final : public Clock {
public:
    std::string date() const override { return dateText; }
    std::string time() const override { return timeText; }
    std::string dateText = "17.12.2026";
    std::string timeText = "10:00:00";
};

// below() answers, in this order: the fixed answer for its bound (byBound), else the next scripted
// raw result, else the exhausted rule. A scripted result outside [0, bound) fails the test. Every
// bound asked for is recorded, so a test can check which draws a step made.
class ScriptedRandom final : public RandomSource {
public:
    // What an exhausted script answers: 0 (the first line of every list), or bound - 1 (the last;
    // no greeting and no follow-up remark at start-up, and the longest idle threshold).
    enum class WhenEmpty { Lowest, Highest };

    explicit ScriptedRandom(WhenEmpty whenEmpty = WhenEmpty::Lowest)
        : whenEmpty(whenEmpty)
    {
    }
    void reseed() override { ++reseeds; }
    int below(int bound) override;
    // Appends raw below() results: between(lo, hi) yields lo + raw.
    void next(std::initializer_list<int> raw) { script.insert(script.end(), raw); }

    WhenEmpty whenEmpty;
    std::deque<int> script;
    // Fixed answers for every draw below a given bound.
    std::map<int, int> byBound;
    std::vector<int> bounds;
    int reseeds = 0;
};

// Uniform draws from a fixed seed: long runs that are the same every time.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(unsigned seed)
        : engine(seed)
    {
    }
    void reseed() override { }
    int below(int bound) override { return std::uniform_int_distribution<int>(0, bound - 1)(engine); }
    std::mt19937 engine;
};

class RecordingSound final : public SoundOutput {
public:
    void play(std::string_view fileName) override { played.emplace_back(fileName); }
    std::vector<std::string> played;
};

class RecordingHost final : public DialogueHost {
public:
    struct Shown {
        Speaker speaker;
        std::string text; // UTF-8
        bool operator==(const Shown&) const = default;
    };
    void showLine(Speaker speaker, const std::string& text) override;
    void removeLastShownLine() override;
    void setBusyCursor(bool b) override { busy = b; }
    void clearInput() override { ++inputClears; }
    void setTimerEnabled(TimerId t, bool enabled) override { timers[t] = enabled; }
    void setTimerInterval(TimerId t, int ms) override { intervals[t] = ms; }
    void notice(const std::string& text) override;

    bool enabled(TimerId t) const;
    std::vector<std::string> botLines() const;

    std::vector<Shown> shown;
    bool busy = false;
    int inputClears = 0;
    std::map<TimerId, bool> timers;
    std::map<TimerId, int> intervals;
    std::vector<std::string> notices; // UTF-8
};

} // namespace kvelar::test
