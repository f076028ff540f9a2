// kvelar-chat run as a program: standard output carries the bot's lines only, and a script on
// standard input runs to its end with exit status 0.

#include "../engine/dialogue_fixture.h"

#include <cstdlib>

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

} // namespace
} // namespace kvelar::test
