// kvelar-chat's commands about the base: /забыть in a dialogue, --learned, --check and --restore.

#include "base_backup.h"
#include "chat_commands.h"
#include "chat_session.h"
#include "dialogue_fixture.h"

#include <cstdlib>
#include <sstream>

namespace kvelar::test {
namespace {

using chat::ChatSession;
using namespace std::chrono_literals;

// Sets up a one-phrase Words.Dat and one spare answer each in W1.Dat and W2.Dat. It provides a
// dialogue session writing to out and err, and run() for the command-line entry point writing to
// cout and cerr.
class ChatCommandsTest : public DialogueTest {
protected:
    ChatCommandsTest()
    {
        words({ "HEADER", "ПРИВЕТ^Привет!;" });
        stock("W1.Dat", { "Ты кто?" });
        stock("W2.Dat", { "Расскажи ещё." });
    }
    int run(std::vector<std::string> args)
    {
        // runCommandLine gets argv as a program would, with the program name first. The char
        // pointers point into args, which outlives the call.
        args.insert(args.begin(), "kvelar-chat");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        // Emptied before each run so that each case sees only its own output.
        cout.str({});
        cerr.str({});
        const auto status = chat::runCommandLine(static_cast<int>(argv.size()), argv.data(), cout, cerr);
        // No status means runCommandLine did not take the arguments as one of its commands; the
        // test maps that to -1, as the empty and --help cases expect.
        return status ? *status : -1;
    }

    std::ostringstream out, err, cout, cerr;
    ChatSession session { out, err, clock, random, sound };
    // A fixed time one hour after the schedule's epoch, passed with every session line.
    chat::TimerSchedule::Time now = chat::TimerSchedule::Time {} + 1h;
};

TEST_F(ChatCommandsTest, ForgetInADialogueSaysWhatItRemoved)
{
    const auto w2 = fileLines("W2.Dat");
    const auto words = fileLines("Words.Dat");
    session.line("сколько времени?", now); // «Ты кто?»
    session.line("просто собеседник", now); // learned: W1 and a new phrase
    // --learned lists the last learning and each file change it made, all coming from the two
    // lines above.
    EXPECT_EQ(run({ "--learned" }), 0);
    EXPECT_EQ(cout.str(),
        "17.12.2026 10:00:00: «Просто собеседник.» в ответ на «Ты кто?»\n"
        "  W1.Dat: запасной ответ «Просто собеседник.»\n"
        "  Words.Dat: фраза «ПРОСТО СОБЕСЕДНИК.»\n");

    err.str({});
    // /забыть must undo exactly those changes and report each one on the error stream.
    EXPECT_EQ(session.line("/забыть", now), ChatSession::Next::Continue);
    EXPECT_EQ(err.str(),
        "kvelar-chat: забыто: 17.12.2026 10:00:00: «Просто собеседник.» в ответ на «Ты кто?»\n"
        "kvelar-chat:   - W1.Dat: запасной ответ «Просто собеседник.»\n"
        "kvelar-chat:   - Words.Dat: фраза «ПРОСТО СОБЕСЕДНИК.»\n");
    // W1.Dat goes back to its single answer and Words.Dat to its earlier lines. W2.Dat, which
    // learning did not touch, stays as it was.
    EXPECT_EQ(fileLines("W1.Dat"), std::vector<std::string> { "Ты кто?" });
    EXPECT_EQ(fileLines("Words.Dat"), words);
    EXPECT_EQ(fileLines("W2.Dat"), w2);
    err.str({});
    session.line("/забыть", now);
    // A second /забыть undoes nothing older: the journal is now empty, and it says so.
    EXPECT_EQ(err.str(), "kvelar-chat: забывать нечего: журнал обучения пуст\n");
    EXPECT_TRUE(out.str().find("забыто") == std::string::npos); // standard output: bot lines only
}

TEST_F(ChatCommandsTest, CommandLine)
{
    // A repeated line in W2.Dat gives --check a finding to report.
    stock("W2.Dat", { "Один.", "Один." });
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* output; // a part of standard output or, for errors, of standard error
    };
    // Status 0 means success, 1 a finding or a failed operation, and 2 a misuse of the arguments.
    const std::vector<Case> cases {
        { { "--check" }, 1, "Base/W2.Dat:2: повтор строки 1" },
        { { "--check", "Base" }, 1, "Base/W2.Dat:2:" },
        { { "--check", "nowhere" }, 2, "нет папки" },
        { { "--learned", "3" }, 0, "" },
        { { "--learned", "0" }, 2, "number above zero" },
        { { "--learned", "x" }, 2, "unknown argument 'x'" },
        { { "--restore" }, 2, "--restore takes" },
        { { "--restore", "--check" }, 2, "--restore takes" },
        { { "--restore", "../Base" }, 1, "Cannot open file" },
        { { "--check", ".", "more" }, 2, "unknown argument 'more'" },
        { { "--check", "--learned" }, 2, "only one" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        EXPECT_EQ(run(c.args), c.status);
        // --check findings go to standard output even with status 1; every other non-zero status
        // reports on standard error.
        const std::string where
            = c.status == 0 || (c.status == 1 && c.args[0] == "--check") ? cout.str() : cerr.str();
        EXPECT_NE(where.find(c.output), std::string::npos) << where;
    }
    EXPECT_EQ(run({}), -1);
    EXPECT_EQ(run({ "--help" }), -1); // the program's own options are not these

    // The backup is taken while W2.Dat still has the repeated line, so restoring over the changed
    // file must bring that content back.
    const std::string name = backup::makeBackup();
    stock("W2.Dat", { "Другое." });
    EXPECT_EQ(run({ "--restore", name }), 0);
    EXPECT_EQ(fileLines("W2.Dat"), (std::vector<std::string> { "Один.", "Один." }));
}

// The program itself: a named base is checked where it lies (no working folder is set up, so no
// home folder is needed), and --learned runs in the working folder.
TEST_F(ChatCommandsTest, TheProgramChecksANamedBaseAndListsWhatItLearned)
{
    stock("W2.Dat", { "Один.", "Один." });
    // The binary path is single-quoted for the shell that std::system runs.
    const std::string binary = std::string("'") + KVELAR_CHAT_BINARY + "'";
    // KVELAR_HOME is removed and the home folders point at a path that does not exist, so the run
    // passes only if the program needs none of them.
    const std::string noHome = "env -u KVELAR_HOME HOME=/nonexistent XDG_DATA_HOME=/nonexistent/share ";
    // std::system returns a wait status, in which exit status 1 is encoded as 1 << 8.
    EXPECT_EQ(std::system((noHome + binary + " --check Base > out.txt 2> err.txt").c_str()), 1 << 8);
    EXPECT_NE(dir.read("out.txt").find("/Base/W2.Dat:2: повтор строки 1"), std::string::npos)
        << dir.read("err.txt");

    // An empty Config.ini next to Base/ makes the test folder the working folder for --learned.
    dir.write("Config.ini", "");
    session.line("сколько времени?", now);
    session.line("просто собеседник", now);
    EXPECT_EQ(std::system((noHome + binary + " --learned 1 > out.txt 2> err.txt").c_str()), 0)
        << dir.read("err.txt");
    // The learning done through the in-process session must be visible to the separate program
    // reading the same folder.
    EXPECT_NE(dir.read("out.txt").find("«Просто собеседник.» в ответ на «Ты кто?»"), std::string::npos);
}

} // namespace
} // namespace kvelar::test
