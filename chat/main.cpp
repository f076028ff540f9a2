// kvelar-chat: the chat bot in a terminal, on the same engine and the same Base/ folder as kvelar.

#include "chat_commands.h"
#include "chat_session.h"
#include "system_services.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {

class NoSound final : public kvelar::SoundOutput {
public:
    void play(std::string_view) override { }
};

constexpr const char* kUsage = R"(Usage: kvelar-chat [--help | --learned [N] | --check [FOLDER] | --restore BACKUP]

Talks with the bot in the terminal. Run it in the folder that holds Base/, as kvelar.
Each line of standard input (UTF-8) is one turn; the bot's lines go to standard output, one per
line, and nothing else does. Delayed parts of replies and follow-up remarks appear when they fall
due while the program waits for input. Prompts and notices go to standard error.

The dialogue ends at end of input (Ctrl+D), with a line "/выход" or "/quit", or after a reply
that ends the conversation; its transcript is then appended to Base/Log.Quoran.
Exit status: 0, or 1 when the log could not be written (the transcript then goes to standard error).
)";

} // namespace

int main(int argc, char** argv)
{
    if (const auto status = kvelar::chat::runCommandLine(argc, argv, std::cout, std::cerr))
        return *status;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage << '\n' << kvelar::chat::kCommandUsage;
            return 0;
        }
        std::cerr << "kvelar-chat: unknown argument '" << argv[i] << "'\n" << kUsage;
        return 2;
    }
    // A reader that goes away must not kill the program before the log is written.
    std::signal(SIGPIPE, SIG_IGN);

    kvelar::SystemClock clock;
    kvelar::SystemRandom random;
    NoSound sound;
    const bool interactive = ::isatty(STDIN_FILENO) != 0;
    if (interactive)
        std::cerr << "kvelar-chat: пишите по строке; /выход или Ctrl+D завершают диалог.\n";
    kvelar::chat::reportUnreadable(std::cerr);
    kvelar::chat::ChatSession session(std::cout, std::cerr, clock, random, sound);
    return kvelar::chat::runChat(STDIN_FILENO, session, std::cerr, interactive);
}
