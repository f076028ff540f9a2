// Several kvelar-chat programs learning at full speed into one working folder: every line that
// one of them learned is still in the base when all have finished, every reply is attached, and
// every dialogue reaches the log.

#include "dialogue_fixture.h"

#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace kvelar::test {
namespace {

class SharedFolderTest : public DialogueTest {
protected:
    SharedFolderTest()
    {
        stock("W2.Dat", { "Расскажи ещё." });
        stock("Begin.dat", { "Привет." });
        dir.write("Config.ini", ""); // with Base/, makes this folder the working folder
    }

    // The line the program p types as its n-th line. Numbers are unique across programs and of one
    // width, so no learned key can answer another line: every turn falls back and learns.
    static std::string typed(int p, int n)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", p * 1000 + n);
        return std::string("это реплика номер ") + number + " от процесса";
    }
    static std::string normalised(int p, int n)
    {
        return "Э" + typed(p, n).substr(std::string("э").size()) + ".";
    }

    // Runs `programs` kvelar-chat processes at once, each typing `lines` lines; expects each to
    // end with status 0 and nothing on standard error.
    void runAll(int programs, int lines)
    {
        std::vector<pid_t> children;
        for (int p = 0; p < programs; ++p) {
            std::string script;
            for (int n = 0; n < lines; ++n)
                script += typed(p, n) + "\n";
            const std::string in = "in" + std::to_string(p) + ".txt";
            dir.write(in, script);
            const std::string out = "out" + std::to_string(p) + ".txt";
            const std::string err = "err" + std::to_string(p) + ".txt";
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const int i = ::open(in.c_str(), O_RDONLY);
                const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(i, 0);
                ::dup2(o, 1);
                ::dup2(e, 2);
                ::execl(KVELAR_CHAT_BINARY, "kvelar-chat", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            children.push_back(child);
        }
        for (std::size_t p = 0; p < children.size(); ++p) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[p], &status, 0), children[p]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "program " << p << ": " << status;
            EXPECT_EQ(dir.read("err" + std::to_string(p) + ".txt"), "") << "program " << p;
        }
    }

    // Checks the base after the run; returns the number of lines lost.
    int linesLost(int programs, int lines)
    {
        // Each program's first line is not learned: there is no bot line before it.
        const auto w2 = fileLines("W2.Dat");
        const std::multiset<std::string> stored(w2.begin(), w2.end());
        std::multiset<std::string> expected { "Расскажи ещё." };
        for (int p = 0; p < programs; ++p)
            for (int n = 1; n < lines; ++n)
                expected.insert(normalised(p, n));
        int lost = 0;
        for (const auto& line : expected)
            if (stored.count(line) < expected.count(line))
                ++lost;
        EXPECT_EQ(stored, expected);

        // Words.Dat: one phrase per learned line, and each reply a program taught, once.
        std::map<std::string, std::string> phrases; // key -> replies
        const auto words = fileLines("Words.Dat");
        for (std::size_t i = 1; i < words.size(); ++i) {
            const auto caret = words[i].find('^');
            EXPECT_NE(caret, std::string::npos) << words[i];
            if (caret != std::string::npos) {
                EXPECT_TRUE(phrases.emplace(words[i].substr(0, caret), words[i].substr(caret + 1)).second)
                    << "twice: " << words[i];
            }
        }
        std::map<std::string, std::multiset<std::string>> taught; // key -> replies expected
        for (int p = 0; p < programs; ++p) {
            for (int n = 1; n < lines; ++n) {
                const std::string key = u(cp1251::upper(cp(normalised(p, n))));
                if (!phrases.contains(key)) {
                    ++lost;
                    ADD_FAILURE() << "phrase lost: " << key;
                }
            }
        }
        // Which line each turn answered, from the log: the first bot line after each user line.
        const auto log = fileLines("Log.Quoran");
        int blocks = 0;
        std::string previousBot;
        bool turnOpen = false;
        std::string pendingUser;
        for (const auto& entry : log) {
            if (entry.starts_with("Начало диалога:")) {
                ++blocks;
                previousBot.clear();
                turnOpen = false;
            }
            const auto user = entry.find("] USER:     ");
            const auto bot = entry.find("] CPU:     ");
            if (user != std::string::npos) {
                pendingUser = entry.substr(user + 12);
                const std::string key = u(cp1251::upper(cp(previousBot)));
                if (!previousBot.empty() && phrases.contains(key))
                    taught[key].insert(pendingUser);
                turnOpen = true;
            } else if (bot != std::string::npos && turnOpen) {
                previousBot = entry.substr(bot + 11);
                turnOpen = false;
            }
        }
        EXPECT_EQ(blocks, programs) << "dialogues missing from the log";
        std::size_t replies = 0;
        for (const auto& [key, wanted] : taught) {
            for (const auto& reply : wanted) {
                if (phrases[key].find(reply + ";") == std::string::npos) {
                    ++lost;
                    ADD_FAILURE() << "reply lost: " << key << " <- " << reply;
                }
            }
            replies += wanted.size();
        }
        std::size_t stored_replies = 0;
        for (const auto& [key, text] : phrases)
            stored_replies += static_cast<std::size_t>(std::count(text.begin(), text.end(), ';'));
        EXPECT_EQ(stored_replies, replies);
        std::printf("%d programs, %d lines each: %zu lines learned into W2.Dat, %zu phrases, %zu replies; "
                    "%d lost\n",
            programs, lines, w2.size() - 1, phrases.size(), stored_replies, lost);
        return lost;
    }
};

TEST_F(SharedFolderTest, TwoProgramsLearningAtOnceLoseNothing)
{
    runAll(2, 150);
    EXPECT_EQ(linesLost(2, 150), 0);
}

TEST_F(SharedFolderTest, ThreeProgramsLearningAtOnceLoseNothing)
{
    runAll(3, 260);
    EXPECT_EQ(linesLost(3, 260), 0);
}

} // namespace
} // namespace kvelar::test
