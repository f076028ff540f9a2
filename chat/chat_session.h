#pragma once

// kvelar-chat's dialogue: the engine's Dialogue driven from lines of UTF-8 text, with the bot's
// lines written to one stream (one per line, nothing else) and notices to another. The loop that
// waits for input and timers is runChat(); everything it decides is here, so tests can drive it
// line by line.

#include "dialogue.h"
#include "errors.h"
#include "platform.h"
#include "timer_schedule.h"

#include <exception>
#include <ostream>
#include <string>
#include <string_view>

namespace kvelar::chat {

// A 1251 text as it may be written to the terminal: UTF-8, a tab as a space, every other control
// character as U+FFFD, so that no text from a file can act on the reader's screen.
std::string printable(std::string_view cp1251Text);

// The quit commands (typed alone on a line).
inline constexpr const char* kQuitCommands[] = { "/выход", "/quit" };

class ChatSession final : private DialogueHost {
public:
    ChatSession(std::ostream& out, std::ostream& err, Clock& clock, RandomSource& random, SoundOutput& sound);

    // Start of a dialogue: the transcript header, then the greeting (one chance in three).
    void start(TimerSchedule::Time now);

    enum class Next { Continue, Exit };
    // One line of input (UTF-8, without its line break). Exit after a quit command or after a
    // reply from a line with the exit mark. A line with a character the base cannot hold, a
    // reserved character or a control character (a tab becomes a space) is refused with a notice.
    Next line(std::string utf8, TimerSchedule::Time now);
    // A line longer than the window's input line would hold: refused with a notice.
    void tooLong();

    // Runs the handlers of every timer due at now.
    void runDueTimers(TimerSchedule::Time now);
    const TimerSchedule& timers() const noexcept { return timers_; }

    // The exit sequence: the transcript block is appended to "Base\Log.Quoran". Returns the exit
    // status: 0, or 1 when the log could not be written (the transcript then goes to the error
    // stream, so the dialogue is not lost).
    int finish();

    const Dialogue& dialogue() const noexcept { return dialogue_; }

private:
    // DialogueHost
    void showLine(Speaker speaker, const std::string& text) override;
    void removeLastShownLine() override { }
    void setBusyCursor(bool) override { }
    void clearInput() override { }
    void setTimerEnabled(TimerId timer, bool enabled) override;
    void setTimerInterval(TimerId timer, int milliseconds) override;
    void notice(const std::string& text) override { report(text); }

    // Runs one step; any exception is reported in words and the dialogue goes on. A timer step
    // (named by its repeat key) that keeps failing the same way is reported once.
    template <typename F> bool guarded(F&& step, const char* repeatKey = nullptr);
    static std::string describe(const std::exception& e);
    void report(const std::string& cp1251Message);

    std::ostream& out_;
    std::ostream& err_;
    Dialogue dialogue_;
    TimerSchedule timers_;
    TimerSchedule::Time now_ {};
    bool exitArmed_ = false; // T4: the reply came from a line with the exit mark
    RepeatedErrors repeats_;
};

// Reads lines from fd until end of input or a quit command, showing timer lines as they fall due,
// then runs the exit sequence. interactive: prompts and notices for a person at a terminal.
// signalFd (exit_signals::install()) ends the dialogue the same way when SIGHUP, SIGTERM or
// SIGINT arrives.
int runChat(int fd, ChatSession& session, std::ostream& err, bool interactive, int signalFd = -1);

} // namespace kvelar::chat
