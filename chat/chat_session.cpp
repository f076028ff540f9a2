#include "chat_session.h"

#include "chat_commands.h"
#include "codepage.h"
#include "errors.h"
#include "phrase_grammar.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace kvelar::chat {

namespace {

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
    out_ << cp1251::toUtf8(text) << '\n';
    out_.flush();
}

void ChatSession::setTimerEnabled(TimerId timer, bool enabled)
{
    if (timer == TimerId::T4) {
        exitArmed_ = enabled;
        return;
    }
    timers_.setEnabled(*chatTimer(timer), enabled, now_);
}

void ChatSession::setTimerInterval(TimerId timer, int milliseconds)
{
    if (const auto t = chatTimer(timer))
        timers_.setInterval(*t, milliseconds, now_);
}

void ChatSession::report(const std::string& cp1251Message)
{
    err_ << "kvelar-chat: " << cp1251::toUtf8(cp1251Message) << '\n';
    err_.flush();
}

template <typename F> bool ChatSession::guarded(F&& step)
{
    try {
        step();
        return true;
    } catch (const PlatformError& e) {
        report(e.what());
        return false;
    }
}

void ChatSession::start(TimerSchedule::Time now)
{
    now_ = now;
    dialogue_.writeTranscriptHeader();
    guarded([&] { dialogue_.greet(); });
    timers_.setEnabled(ChatTimer::T2, true, now);
}

ChatSession::Next ChatSession::line(std::string utf8, TimerSchedule::Time now)
{
    now_ = now;
    if (!utf8.empty() && utf8.back() == '\r')
        utf8.pop_back();
    for (const char* quit : kQuitCommands) {
        if (utf8 == quit)
            return Next::Exit;
    }
    if (utf8.empty())
        return Next::Continue;
    if (utf8 == kForgetCommand) {
        guarded([&] {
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
    guarded([&] { dialogue_.speak(line); });
    return exitArmed_ ? Next::Exit : Next::Continue;
}

void ChatSession::runDueTimers(TimerSchedule::Time now)
{
    now_ = now;
    while (const auto due = timers_.takeDue(now)) {
        switch (*due) {
        case ChatTimer::T2:
            // A missing Pause.Dat keeps the remark due every second: report it once, not each time.
            try {
                dialogue_.idleTick();
                idleFailing_ = false;
            } catch (const PlatformError& e) {
                if (!idleFailing_)
                    report(e.what());
                idleFailing_ = true;
            }
            break;
        case ChatTimer::T9:
            guarded([&] { dialogue_.T9Timer(); });
            break;
        case ChatTimer::T13:
            guarded([&] { dialogue_.T13Timer(); });
            break;
        }
    }
}

int ChatSession::finish()
{
    if (guarded([&] { dialogue_.writeExitLog(); }))
        return 0;
    report(cp1251::fromUtf8("журнал не записан; диалог:"));
    for (const std::string& entry : dialogue_.transcript().lines())
        err_ << cp1251::toUtf8(entry) << '\n';
    err_.flush();
    return 1;
}

int runChat(int fd, ChatSession& session, std::ostream& err, bool interactive)
{
    using Clock = std::chrono::steady_clock;
    session.start(Clock::now());
    std::string pending;
    bool prompt = interactive;
    char buffer[4096];
    for (;;) {
        if (prompt) {
            err << "> " << std::flush;
            prompt = false;
        }
        int timeout = -1;
        if (const auto due = session.timers().nextDue()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
            timeout = static_cast<int>(std::max<long long>(0, wait));
        }
        pollfd p { fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR) {
            err << "kvelar-chat: cannot wait for input\n";
            session.finish();
            return 1;
        }
        session.runDueTimers(Clock::now());
        if (ready <= 0)
            continue;

        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            break;
        }
        if (n == 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
            if (session.line(pending.substr(start, nl - start), Clock::now()) == ChatSession::Next::Exit)
                return session.finish();
            prompt = interactive;
        }
        pending.erase(0, start);
    }
    // End of input: a last line without its line break still counts.
    if (!pending.empty() && session.line(pending, Clock::now()) == ChatSession::Next::Exit)
        return session.finish();
    if (interactive)
        err << '\n';
    return session.finish();
}

} // namespace kvelar::chat
