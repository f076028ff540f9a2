// kvelar-chat run as a program: standard output carries the bot's lines only, and a script on
// standard input runs to its end with exit status 0.

#include "dialogue_fixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kvelar::test {
namespace {

using ChatProgramTest = DialogueTest;

TEST_F(ChatProgramTest, ReadsAScriptToTheEndAndPrintsOnlyBotLines)
{
    words({ "HEADER", "ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.;" });
    stock("Begin.dat", {});
    dir.write("Config.ini", ""); // with Base/, makes this folder the working folder
    dir.write("script.txt", "привет\nкак дела\n\nничего нового\r\nпоследняя без перевода");
    const std::string command = std::string("'") + KVELAR_CHAT_BINARY + "' < script.txt > out.txt 2> err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("err.txt");

    const std::string out = dir.read("out.txt");
    std::vector<std::string> lines;
    for (std::size_t start = 0, nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(out.substr(start, nl - start));
    // A greeting may come first (an empty Begin.dat gives an empty line); then one line a turn.
    ASSERT_GE(lines.size(), 4u);
    ASSERT_LE(lines.size(), 7u); // plus possibly a greeting and follow-up remarks of a fast script
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Привет!"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Хорошо."), lines.end());
    EXPECT_TRUE(dir.read("err.txt").empty()) << dir.read("err.txt");

    const auto log = fileLines("Log.Quoran");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), std::string(53, '='));
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                  [](const std::string& l) { return l.ends_with("USER:     Последняя без перевода."); }),
        log.end());

    EXPECT_EQ(std::system((std::string("'") + KVELAR_CHAT_BINARY + "' --help > help.txt").c_str()), 0);
    EXPECT_NE(dir.read("help.txt").find("/quit"), std::string::npos);
}

// Runs kvelar-chat with standard input from a pipe that the test keeps open; out.txt and err.txt
// take its output.
class RunningChat {
public:
    RunningChat()
    {
        int in[2];
        if (::pipe(in) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::close(in[1]);
            const int o = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            ::execl(KVELAR_CHAT_BINARY, "kvelar-chat", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        input_ = in[1];
    }
    ~RunningChat()
    {
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0)
            wait();
    }
    void type(std::string_view line) { (void)!::write(input_, line.data(), line.size()); }
    void signal(int number) { ::kill(pid_, number); }
    // The exit status, or -signal when the program was killed by a signal.
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

TEST_F(ChatProgramTest, HangUpTerminateAndInterruptStillWriteTheLog)
{
    words({ "HEADER", "ПРИВЕТ^Привет!;" });
    stock("Begin.dat", { "Здравствуй." });
    dir.write("Config.ini", "");
    for (const int number : { SIGHUP, SIGTERM, SIGINT }) {
        SCOPED_TRACE(number);
        stock("Log.Quoran", {});
        std::filesystem::remove(dir.path() / "out.txt");
        RunningChat chat;
        chat.type("привет\n");
        for (int i = 0; i < 500 && dir.read("out.txt").find("Привет!") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        chat.signal(number);
        EXPECT_EQ(chat.wait(), 0) << dir.read("err.txt");
        const auto log = fileLines("Log.Quoran");
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(std::any_of(
            log.begin(), log.end(), [](const std::string& l) { return l.ends_with("USER:     Привет."); }));
        EXPECT_EQ(log.back(), std::string(53, '='));
    }
}

TEST_F(ChatProgramTest, AtStartTheLeftoversOfKilledSavesAreRemoved)
{
    stock("Begin.dat", {});
    dir.write("Config.ini", "");
    const std::string mine = ".W2.Dat.tmp-" + std::to_string(::getpid()) + "-0-1"; // a live program's
    for (const char* name : { "Base/.Words.Dat.tmp-999999999-3-12345", "Base/.W1.Dat.tmp-999999998-0-1",
             ".Config.ini.tmp-999999997-1-2" })
        dir.write(name, "half a save");
    dir.write("Base/" + mine, "in progress");
    dir.write("Base/.hidden-tmp-1-2", "not ours");
    ASSERT_EQ(
        std::system((std::string("'") + KVELAR_CHAT_BINARY + "' < /dev/null > out.txt 2> err.txt").c_str()),
        0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Base/.Words.Dat.tmp-999999999-3-12345"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Base/.W1.Dat.tmp-999999998-0-1"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".Config.ini.tmp-999999997-1-2"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Base" / mine));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Base/.hidden-tmp-1-2"));
}

TEST_F(ChatProgramTest, HugeFilesAreReportedInWordsAndTheDialogueIsKept)
{
    stock("Begin.dat", {});
    dir.write("Config.ini", "");
    // Sparse files of 60 GB: they take no room.
    std::filesystem::resize_file(dir.path() / "Base/Words.Dat", 60ull << 30);
    std::filesystem::resize_file(dir.path() / "Base/Log.Quoran", 60ull << 30);
    dir.write("script.txt", "привет\n");
    const std::string command = std::string("'") + KVELAR_CHAT_BINARY + "' < script.txt > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1); // the log could not be written
    const std::string err = dir.read("err.txt");
    EXPECT_NE(err.find("Cannot open file Base\\Words.Dat: the file is larger than 1 GiB"), std::string::npos)
        << err;
    EXPECT_NE(err.find("Cannot open file Base\\Log.Quoran: the file is larger than 1 GiB"), std::string::npos)
        << err;
    EXPECT_NE(err.find("USER:     Привет."), std::string::npos) << err; // the transcript, kept
}

} // namespace
} // namespace kvelar::test
