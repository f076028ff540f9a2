/*
 * Reads the arguments left to right and stops at the first one that ends the run, so the options
 * after it are never looked at. start returns that status unchanged and only afterwards chooses
 * and enters the working folder, turning any exception into status 1.
 */
#include "launch.h"

#include <iostream>

namespace kvelar::launch {
namespace {

void printHelp(std::ostream& out, const ProgramInfo& program)
{
    out << "Usage: " << program.name << " [OPTION]...\n"
        << program.summary << "\n"
        << "Options:\n"
           "      --home DIR   work in DIR (created and seeded from the shipped data when needed)\n"
           "  -h, --help       display this help and exit\n"
           "      --version    output version information and exit\n"
           "\n"
           "The working folder is the current folder when it holds Config.ini and Base/;\n"
           "otherwise DIR of --home, $KVELAR_HOME, or $XDG_DATA_HOME/kvelar (by default\n"
           "~/.local/share/kvelar). A working folder gets every shipped file it lacks from\n"
        << shippedDataFolder().string() << "; files that are there are never replaced.\n";
}

void printVersion(std::ostream& out, const ProgramInfo& program)
{
    out << program.name << " (kvelar) " << KVELAR_VERSION << "\n"
        << "Copyright (C) 2026 kvelar developers.\n";
}

} // namespace

std::optional<int> parseCommandLine(int argc, char** argv, const ProgramInfo& program, CommandLine& line,
    std::ostream& out, std::ostream& err)
{
    // Every usage error prints the message and two hint lines to err and yields status 2.
    const auto usageError = [&](const std::string& what) {
        err << program.name << ": " << what << "\n"
            << "Usage: " << program.name << " [OPTION]...\n"
            << "Try '" << program.name << " --help' for more information.\n";
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            printHelp(out, program);
            return 0;
        }
        if (arg == "--version") {
            printVersion(out, program);
            return 0;
        }
        // "--home=" has 7 characters, so "--home=/tmp/x" gives "/tmp/x". A bare "--home=" gives an
        // empty name and is rejected below.
        if (arg == "--home" || arg.starts_with("--home=")) {
            std::string dir;
            if (arg == "--home") {
                if (i + 1 >= argc)
                    return usageError("option '--home' requires an argument");
                // The next argument is taken as the folder whatever it looks like, so "--home
                // --help" names a folder called "--help".
                dir = argv[++i];
            } else {
                dir = arg.substr(7);
            }
            if (dir.empty())
                return usageError("option '--home' requires a folder name");
            // A repeated --home overwrites the earlier one, so the last one wins.
            line.home = std::move(dir);
            continue;
        }
        // A lone "--" ends the options. Any argument after it is an operand, and no operand is
        // accepted.
        if (arg == "--") {
            if (i + 1 < argc)
                return usageError("extra operand '" + std::string(argv[i + 1]) + "'");
            break;
        }
        if (arg.starts_with("--"))
            return usageError("unrecognized option '" + std::string(arg) + "'");
        // Only the first letter after a single dash is reported: "-xy" names 'x'. A lone "-" is
        // reported as an extra operand instead.
        if (arg.size() > 1 && arg[0] == '-')
            return usageError("invalid option -- '" + std::string(arg.substr(1, 1)) + "'");
        return usageError("extra operand '" + std::string(arg) + "'");
    }
    return std::nullopt;
}

std::optional<int> start(int argc, char** argv, const ProgramInfo& program, std::string* error)
{
    CommandLine line;
    if (const auto status = parseCommandLine(argc, argv, program, line, std::cout, std::cerr))
        return status;
    try {
        const Choice choice = chooseWorkingFolder(line.home, Environment::current());
        // A current folder that is already a working folder is not entered or seeded, because it
        // is already the current directory.
        if (choice.seed)
            enterWorkingFolder(choice.folder, shippedDataFolder());
        return std::nullopt;
    } catch (const std::exception& e) {
        std::cerr << program.name << ": " << e.what() << "\n";
        if (error)
            *error = e.what();
        return 1;
    }
}

} // namespace kvelar::launch
