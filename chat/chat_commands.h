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

// The command-line options that do something other than a dialogue. Returns the exit status when
// argv holds one of them (or is malformed), nullopt when a dialogue should start.
std::optional<int> runCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

// Usage lines of these options, for the program's --help.
extern const char* const kCommandUsage;

} // namespace kvelar::chat
