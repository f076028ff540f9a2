/*
 * Drives the engine's Dialogue from UTF-8 input lines and carries out what the dialogue asks of
 * its host. Bot lines go to one stream and notices to the other, both passed through printable().
 * Timer requests go into a TimerSchedule, except T4, which only arms the exit after the current
 * reply. runChat() calls start() first, then waits in poll() on the input and an optional signal
 * descriptor until input arrives or the next timer falls due. It cuts the bytes into lines with
 * LineReader, hands each line to line(), and runs due timers on every wake. Each of its return
 * paths goes through finish(), which writes the exit log or copies the transcript to the error
 * stream.
 */
#include "chat_session.h"

#include "chat_commands.h"
#include "codepage.h"
#include "errors.h"
#include "exit_signals.h"
#include "line_reader.h"
#include "phrase_grammar.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <poll.h>
#include <unistd.h>

namespace kvelar::chat {

namespace {

// T4 has no slot in the schedule, so it maps to nothing; only T9 and T13 become schedule timers.
std::optional<ChatTimer> chatTimer(TimerId id)
{
    switch (id) {
    case TimerId::T9:
        return ChatTimer::T9;
    case TimerId::T13:
        return ChatTimer::T13;
    case TimerId::T4:
        break;
    }
    return std::nullopt;
}

} // namespace

std::string printable(std::string_view cp1251Text)
{
    // A knowledge-base file edited by hand may hold anything; on a terminal an escape sequence would
    // act on the screen of whoever reads it.
    std::string shown;
    shown.reserve(cp1251Text.size());
    // Windows-1251 is one byte per character, so each byte is converted on its own. For example,
    // "\x1B[2J" becomes U+FFFD followed by "[2J".
    for (const char c : cp1251Text) {
        if (c == '\t')
            shown += ' ';
        else if (cp1251::isControl(c))
            shown += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
        else
            shown += cp1251::toUtf8(std::string_view(&c, 1));
    }
    return shown;
}

ChatSession::ChatSession(
    std::ostream& out, std::ostream& err, Clock& clock, RandomSource& random, SoundOutput& sound)
    : out_(out)
    , err_(err)
    , dialogue_(*this, clock, random, sound)
{
}

void ChatSession::showLine(Speaker speaker, const std::string& text)
{
    // The user's line is already on the terminal (or in the script); standard output carries the
    // bot's lines only.
    if (speaker != Speaker::Bot)
        return;
    out_ << printable(text) << '\n';
    out_.flush();
}

void ChatSession::setTimerEnabled(TimerId timer, bool enabled)
{
    // The T4 id is not a real timer here: enabling it records that the reply came from a line with
    // the exit mark, and line() returns Exit once speak() is done.
    if (timer == TimerId::T4) {
        exitArmed_ = enabled;
        return;
    }
    // The dereference relies on T4 having been handled above, since chatTimer() maps only T9 and
    // T13.
    timers_.setEnabled(*chatTimer(timer), enabled, now_);
}

void ChatSession::setTimerInterval(TimerId timer, int milliseconds)
{
    // An interval set for T4 has no slot to go to and is ignored.
    if (const auto t = chatTimer(timer))
        timers_.setInterval(*t, milliseconds, now_);
}

void ChatSession::report(const std::string& cp1251Message)
{
    err_ << "kvelar-chat: " << printable(cp1251Message) << '\n';
    err_.flush();
}

std::string ChatSession::describe(const std::exception& e)
{
    // The texts returned here are Windows-1251, like every message that report() converts for the
    // terminal.
    if (dynamic_cast<const PlatformError*>(&e))
        return e.what();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return cp1251::fromUtf8("не хватило памяти");
    return cp1251::fromUtf8("внутренняя ошибка: ") + e.what();
}

template <typename F> bool ChatSession::guarded(F&& step, const char* repeatKey)
{
    try {
        step();
        if (repeatKey)
            repeats_.succeeded(repeatKey);
        return true;
    } catch (const std::exception& e) {
        // A file error as the window would show it; anything else in words too, and the dialogue
        // goes on (its transcript is kept for the log).
        const std::string message = describe(e);
        // With a repeat key, repeats_ decides whether this message was already shown for that key.
        if (!repeatKey || repeats_.firstTime(repeatKey, message))
            report(message);
        return false;
    }
}

void ChatSession::start(TimerSchedule::Time now)
{
    // now_ must be set before greet(), because the dialogue may enable timers during it and
    // setTimerEnabled() schedules them from now_.
    now_ = now;
    dialogue_.writeTranscriptHeader();
    guarded([&] { dialogue_.greet(); });
    // T2 is enabled even when the greeting fails, so idle remarks still come. With its 1000 ms
    // interval, the first tick falls one second after start.
    timers_.setEnabled(ChatTimer::T2, true, now);
}

ChatSession::Next ChatSession::line(std::string utf8, TimerSchedule::Time now)
{
    now_ = now;
    // Input with CR LF line breaks leaves a CR here; dropping it lets "/quit\r" match the quit
    // command.
    if (!utf8.empty() && utf8.back() == '\r')
        utf8.pop_back();
    // Quit and forget commands are compared on the raw UTF-8, before any check that could refuse
    // the line.
    for (const char* quit : kQuitCommands) {
        if (utf8 == quit)
            return Next::Exit;
    }
    if (utf8.empty())
        return Next::Continue;
    if (utf8 == kForgetCommand) {
        guarded([&] {
            // The forget step returns UTF-8 texts, which are converted to the base's encoding for
            // report().
            for (const std::string& text : forgetNewest([this](const std::string& m) { report(m); }))
                report(cp1251::fromUtf8(text));
        });
        return Next::Continue;
    }

    bool encodable = true;
    std::string line = cp1251::fromUtf8(utf8, &encodable);
    if (!encodable) {
        // The window's input line does not accept such characters either: nothing is stored as a
        // look-alike or a '?'.
        report(cp1251::fromUtf8("строка не принята: в ней есть знаки, которых нет в кодировке базы"));
        return Next::Continue;
    }
    if (phrase::hasReserved(line)) {
        report(cp1251::fromUtf8("строка не принята: знаки ^ _ ; @ | зарезервированы"));
        return Next::Continue;
    }
    // Tabs become spaces before the control-character check, so a tab never gets a line refused.
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (std::any_of(line.begin(), line.end(), cp1251::isControl)) {
        // Stored, an escape sequence would later act on another user's terminal.
        report(cp1251::fromUtf8("строка не принята: в ней есть управляющие знаки"));
        return Next::Continue;
    }
    guarded([&] { dialogue_.speak(line); });
    // exitArmed_ is read after speak(), because the dialogue sets it through setTimerEnabled(T4)
    // while replying.
    return exitArmed_ ? Next::Exit : Next::Continue;
}

void ChatSession::runDueTimers(TimerSchedule::Time now)
{
    now_ = now;
    // Each takeDue() call returns the earliest due timer and pushes it an interval past now. A
    // second timer due at the same moment is therefore taken on the next pass.
    while (const auto due = timers_.takeDue(now)) {
        switch (*due) {
        case ChatTimer::T2:
            // A missing Pause.Dat keeps the remark due every second: it is reported once.
            guarded([&] { dialogue_.idleTick(); }, "T2");
            break;
        case ChatTimer::T9:
            guarded([&] { dialogue_.T9Timer(); }, "T9");
            break;
        case ChatTimer::T13:
            guarded([&] { dialogue_.T13Timer(); }, "T13");
            break;
        }
    }
}

int ChatSession::finish()
{
    if (guarded([&] { dialogue_.writeExitLog(); }))
        return 0;
    report(cp1251::fromUtf8("журнал не записан; диалог:"));
    // Without the log, the transcript goes to the error stream with printable(), so the dialogue
    // is kept.
    for (const std::string_view entry : dialogue_.transcript().lines())
        err_ << printable(entry) << '\n';
    err_.flush();
    return 1;
}

void ChatSession::tooLong()
{
    report(cp1251::fromUtf8("строка не принята: длиннее 255 знаков"));
}

int runChat(int fd, ChatSession& session, std::ostream& err, bool interactive, int signalFd)
{
    using Clock = std::chrono::steady_clock;
    session.start(Clock::now());
    LineReader reader;
    std::vector<LineReader::Line> lines;
    bool prompt = interactive;
    char buffer[4096];
    // Each complete line is one turn; true when the dialogue ends with it.
    const auto turns = [&] {
        for (auto& line : lines) {
            if (line.tooLong)
                session.tooLong();
            else if (session.line(std::move(line.text), Clock::now()) == ChatSession::Next::Exit)
                return true;
            prompt = interactive;
        }
        lines.clear();
        return false;
    };
    for (;;) {
        if (exit_signals::received() != 0)
            break;
        if (prompt) {
            err << "> " << std::flush;
            prompt = false;
        }
        // A timeout of -1 makes poll() wait without limit when no timer is enabled.
        int timeout = -1;
        if (const auto due = session.timers().nextDue()) {
            // Rounding up keeps poll() from waking just before the timer is due. For example, 2.3
            // ms left gives a 3 ms wait; a deadline already past gives 0.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
            timeout = static_cast<int>(std::max<long long>(0, wait));
        }
        pollfd p[2] { { fd, POLLIN, 0 }, { signalFd, POLLIN, 0 } };
        // Without a signal descriptor, only the input is polled.
        const int ready = ::poll(p, signalFd >= 0 ? 2 : 1, timeout);
        // After EINTR, ready is negative, so the timers still run and the loop then continues
        // without reading.
        if (ready < 0 && errno != EINTR) {
            err << "kvelar-chat: cannot wait for input\n";
            session.finish();
            return 1;
        }
        // A signal that arrived during the wait ends the dialogue before any timer handler runs.
        if (exit_signals::received() != 0)
            break;
        session.runDueTimers(Clock::now());
        // revents is also nonzero on a hang-up or an error; the read below then returns 0 or
        // fails, and the loop ends.
        if (ready <= 0 || p[0].revents == 0)
            continue;

        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // Any other read error ends the dialogue as end of input does.
            break;
        }
        if (n == 0)
            break;
        reader.feed({ buffer, static_cast<std::size_t>(n) }, lines);
        if (turns())
            return session.finish();
    }
    // After a signal, an unfinished last line is dropped. At a normal end of input, a last line
    // without a line break still counts as a turn.
    if (exit_signals::received() == 0) {
        reader.finish(lines);
        if (turns())
            return session.finish();
    }
    // Moves the terminal past the "> " prompt before the exit sequence.
    if (interactive)
        err << '\n';
    return session.finish();
}

} // namespace kvelar::chat
