#pragma once

// kvelar-chat's commands about the base itself: taking back what was learned (/забыть and
// --learned), backups (--restore) and the base check (--check). Texts are UTF-8.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kvelar::chat {

// The dialogue command that forgets the newest learning turn.
inline constexpr const char* kForgetCommand = "/забыть";

// Undoes the newest learning turn and says what was removed, or why nothing was (one line each).
// Throws PlatformError when a file cannot be read or written.
// A backup that the run's first save could not make goes to report (Windows-1251).
std::vector<std::string> forgetNewest(const std::function<void(const std::string&)>& report = {});

// At start: each knowledge-base file that can no longer be read as text, with the newest backup
// that holds a readable copy and the command that puts it back.
void reportUnreadable(std::ostream& err);

// A command-line option that works on the base instead of starting a dialogue.
struct BaseCommand {
    enum Kind { None, Learned, Check, Restore } kind = None;
    int count = 10; // --learned N
    std::string value; // --check FOLDER (absolute; empty: the working folder), --restore BACKUP
};

// Takes such an option (and its value) out of argv, so that the rest goes to the common command
// line. Returns 2 (after a message on err) for a malformed one, nullopt otherwise.
std::optional<int> takeBaseCommand(int& argc, char** argv, BaseCommand& command, std::ostream& err);

// Runs it in the current (working) folder; returns the exit status.
int runBaseCommand(const BaseCommand& command, std::ostream& out, std::ostream& err);

// takeBaseCommand then runBaseCommand; nullopt when argv holds no base command.
std::optional<int> runCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace kvelar::chat
