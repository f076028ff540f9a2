#pragma once

// Shared test doubles for the dialogue tests: a scripted random source, a fixed clock, a host and
// a sound output that record what the engine asked of them, and a small base in a TempWorkDir.
// Texts are written here in UTF-8 and cross into the engine's 1251 world through cp1251.

#include "codepage.h"
#include "dialogue.h"
#include "errors.h"
#include "line_list.h"
#include "test_support.h"

#include <deque>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kvelar::test {

inline std::string w(std::string_view utf8)
{
    return cp1251::fromUtf8(utf8);
}
inline std::string u(std::string_view cp)
{
    return cp1251::toUtf8(cp);
}

// below() answers from a script of raw results; an exhausted script answers 0. Every bound asked
// for is recorded, so a test can check which draws a step made.
class ScriptedRandom final : public RandomSource {
public:
    void reseed() override { ++reseeds; }
    int below(int bound) override
    {
        bounds.push_back(bound);
        if (script.empty())
            return 0;
        const int v = script.front();
        script.pop_front();
        if (v < 0 || v >= bound) {
            ADD_FAILURE() << "scripted draw " << v << " is outside [0, " << bound << ")";
            return 0;
        }
        return v;
    }
    // Appends raw below() results: between(lo, hi) yields lo + raw.
    void next(std::initializer_list<int> raw) { script.insert(script.end(), raw); }

    std::deque<int> script;
    std::vector<int> bounds;
    int reseeds = 0;
};

class FixedClock final : public Clock {
public:
    std::string date() const override { return dateText; }
    std::string time() const override { return timeText; }
    std::string dateText = "17.12.2026";
    std::string timeText = "10:00:01";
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
        std::string text; // UTF-8, for readable failures
    };
    void showLine(Speaker speaker, const std::string& text) override
    {
        shown.push_back({ speaker, u(text) });
    }
    void removeLastShownLine() override
    {
        if (!shown.empty())
            shown.pop_back();
    }
    void setBusyCursor(bool b) override { busy = b; }
    void clearInput() override { ++inputClears; }
    void setTimerEnabled(TimerId t, bool enabled) override { timers[t] = enabled; }
    void setTimerInterval(TimerId t, int ms) override { intervals[t] = ms; }
    void notice(const std::string& text) override { notices.push_back(u(text)); }

    bool enabled(TimerId t) const
    {
        auto it = timers.find(t);
        return it != timers.end() && it->second;
    }
    std::vector<std::string> botLines() const
    {
        std::vector<std::string> out;
        for (const auto& s : shown)
            if (s.speaker == Speaker::Bot)
                out.push_back(s.text);
        return out;
    }

    std::vector<Shown> shown;
    bool busy = false;
    int inputClears = 0;
    std::map<TimerId, bool> timers;
    std::map<TimerId, int> intervals;
    std::vector<std::string> notices; // UTF-8
};

// A working folder with every knowledge-base file present (one line each unless a test says
// otherwise) and a Dialogue wired to the doubles.
class DialogueTest : public ::testing::Test {
protected:
    DialogueTest()
    {
        words({ "HEADER" });
        stock("W1.Dat", { "Ответ на вопрос." });
        stock("W2.Dat", { "Запасной ответ." });
        stock("X.Dat", { "Не ругайся." });
        stock("Povtor.Dat", { "Ты повторяешься." });
        stock("BigString.Dat", { "Длинно пишешь." });
        stock("CPUpvt.dat", { "(опять)" });
        stock("AI.dat", { "первая", "Кстати." });
        stock("Pause.Dat", { "Скучно." });
        stock("Begin.dat", { "Привет, я тут." });
        stock("Collection.Dat", {});
        stock("Log.Quoran", {});
    }

    // Writes Base/<name> as plain 1251 text, CR LF after every line.
    void stock(const std::string& name, std::initializer_list<std::string_view> utf8Lines)
    {
        std::string bytes;
        for (auto line : utf8Lines)
            bytes += w(line) + "\r\n";
        dir.write("Base/" + name, bytes);
    }
    void words(std::initializer_list<std::string_view> utf8Lines) { stock("Words.Dat", utf8Lines); }

    // The file's lines as the program reads them, in UTF-8.
    std::vector<std::string> fileLines(const std::string& name) const
    {
        LineList list;
        list.load("Base\\" + name);
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(u(list.fullLine(i)));
        return out;
    }

    // One turn on a UTF-8 line.
    void say(std::string_view utf8) { dialogue.speak(w(utf8)); }
    std::string bot() const { return u(dialogue.botLine()); }

    TempWorkDir dir;
    ScriptedRandom random;
    FixedClock clock;
    RecordingSound sound;
    RecordingHost host;
    Dialogue dialogue { host, clock, random, sound };
};

} // namespace kvelar::test
