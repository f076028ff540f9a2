#pragma once

// The start of every kvelar program: its command line (--help, --version, --home DIR) and its
// working folder.
//
// The working folder is, in this order:
//   1. the folder given with --home DIR;
//   2. the current folder, when it holds Config.ini and Base/ (a folder prepared by hand, a test);
//   3. $KVELAR_HOME;
//   4. $XDG_DATA_HOME/kvelar, or ~/.local/share/kvelar when XDG_DATA_HOME is unset or relative.
// Except in case 2 the folder is seeded from the shipped data: every shipped file that the folder
// lacks is copied in, and no file that is there is ever touched, so what the bot has learned
// survives. Seeding copies into a temporary folder first and then renames, so a failure (a full
// disk, a folder that cannot be created) never leaves a half-seeded folder or a half-copied file.
// The chosen folder becomes the current directory: every file name of the programs is relative to
// it.

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvelar::launch {

// What a program says about itself in its --help.
struct ProgramInfo {
    std::string_view name; // "kvelar-chat"
    std::string_view summary; // the lines between the usage line and the options, each ending in '\n'
};

struct CommandLine {
    std::optional<std::string> home; // --home DIR
};

// Reads the command line in the GNU form: --help and --version print to out and give status 0;
// "--home DIR" and "--home=DIR" name the working folder; anything else prints a usage line to err
// and gives status 2. Returns the status to exit with, or nothing when the program goes on.
std::optional<int> parseCommandLine(int argc, char** argv, const ProgramInfo& program, CommandLine& line,
    std::ostream& out, std::ostream& err);

// A working folder that cannot be chosen, created or seeded. what() is a message in UTF-8 that
// names the folder and the reason.
class LaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The environment that the choice depends on (empty text: the variable is unset).
struct Environment {
    std::string kvelarHome; // KVELAR_HOME
    std::string xdgDataHome; // XDG_DATA_HOME
    std::string home; // HOME
    static Environment current();
};

// True when the current directory holds Config.ini and Base/ (names found without regard to
// letter case, as the programs find them).
bool currentIsWorkingFolder();

struct Choice {
    std::filesystem::path folder; // absolute
    bool seed = false; // false for a current folder that is already a working folder
};
// Chooses the working folder by the rules above. Throws LaunchError when there is no home folder
// to fall back on.
Choice chooseWorkingFolder(const std::optional<std::string>& homeOption, const Environment& env);

// Makes `folder` a working folder seeded from `shipped` and the current directory: creates it
// whole when it does not exist, else adds the shipped files it lacks. Existing files are never
// replaced. A folder that already holds Config.ini and Base/ is used as it is when there is no
// shipped data to seed from. Throws LaunchError.
void enterWorkingFolder(const std::filesystem::path& folder, const std::filesystem::path& shipped);

// The shipped data of this installation: share/kvelar beside the program's bin folder, else the
// folder the build was configured to install it to.
std::filesystem::path shippedDataFolder();

// All of the above for a program's main(): reads the command line, chooses and seeds the working
// folder and makes it the current directory. Returns the status to exit with when the program
// must not go on; a failure has then been reported on standard error, and *error (when given)
// holds the message, so that a window program can show it too.
std::optional<int> start(int argc, char** argv, const ProgramInfo& program, std::string* error = nullptr);

} // namespace kvelar::launch
