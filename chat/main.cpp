// kvelar-chat: the chat bot in a terminal, on the same engine and the same Base/ folder as kvelar.

#include "chat_commands.h"
#include "chat_session.h"
#include "exit_signals.h"
#include "files.h"
#include "launch.h"
#include "system_services.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

class NoSound final : public kvelar::SoundOutput {
public:
    void play(std::string_view) override { }
};

constexpr const char* kSummary = R"(Talks with the bot in the terminal, in the same working folder as kvelar.
Each line of standard input (UTF-8) is one turn; the bot's lines go to standard output, one per
line, and nothing else does. Delayed parts of replies and follow-up remarks appear when they fall
due while the program waits for input. Prompts and notices go to standard error.

The dialogue ends at end of input (Ctrl+D), with a line "/выход" or "/quit", or after a reply
that ends the conversation; its transcript is then appended to Base/Log.Quoran.
Exit status: 0; 1 when the log could not be written (the transcript then goes to standard error)
or the working folder could not be prepared; 2 for a wrong command line.

Commands about the base (they run in the working folder and exit; no dialogue):
  --learned [N]     lists the last N learned turns (10 without N), newest first, each with the
                    user's line, the bot line it answered and what it added
  --check [FOLDER]  checks a knowledge base (the working folder's by default, or FOLDER, a
                    working folder or a Base folder); lists findings with file and line;
                    exit status 0 when clean, 1 with findings
  --restore BACKUP  puts back the files of Base/Backup/BACKUP (the current ones are backed up
                    first); BACKUP is the name of a folder under Base/Backup
In a dialogue, a line "/забыть" takes back the newest learning turn and says what it removed.
)";

} // namespace

int main(int argc, char** argv)
{
    kvelar::chat::BaseCommand command;
    if (const auto status = kvelar::chat::takeBaseCommand(argc, argv, command, std::cerr))
        return *status;
    // A base named on the command line is checked where it is: no working folder is needed.
    if (command.kind == kvelar::chat::BaseCommand::Check && !command.value.empty() && argc == 1)
        return kvelar::chat::runBaseCommand(command, std::cout, std::cerr);
    if (const auto status = kvelar::launch::start(argc, argv, { "kvelar-chat", kSummary }))
        return *status;
    if (command.kind != kvelar::chat::BaseCommand::None)
        return kvelar::chat::runBaseCommand(command, std::cout, std::cerr);
    kvelar::chat::reportUnreadable(std::cerr);
    // A reader that goes away must not kill the program before the log is written.
    std::signal(SIGPIPE, SIG_IGN);

    kvelar::SystemClock clock;
    kvelar::SystemRandom random;
    NoSound sound;
    const bool interactive = ::isatty(STDIN_FILENO) != 0;
    if (interactive)
        std::cerr << "kvelar-chat: пишите по строке; /выход или Ctrl+D завершают диалог.\n";
    // Leftovers of saves killed before their rename (by a crash, a full disk, kill -9).
    kvelar::files::removeAbandonedSaves("Base");
    kvelar::files::removeAbandonedSaves(".");
    // A dropped SSH session, a shutdown or Ctrl+C still writes the dialogue to the log.
    const int signalFd = kvelar::exit_signals::install();
    kvelar::chat::ChatSession session(std::cout, std::cerr, clock, random, sound);
    try {
        return kvelar::chat::runChat(STDIN_FILENO, session, std::cerr, interactive, signalFd);
    } catch (const std::exception& e) {
        // Nothing should get here; if something does, it is said in words and the dialogue is kept.
        std::cerr << "kvelar-chat: " << kvelar::chat::printable(e.what()) << '\n';
        return std::max(1, session.finish());
    }
}
