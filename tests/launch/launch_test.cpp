// The programs' start: their command line, the choice of the working folder and its seeding from
// the shipped data, which must never replace a file and never leave a half-seeded folder.

#include "launch.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace kvelar::test {
namespace {

namespace fs = std::filesystem;
using launch::LaunchError;

struct Parsed {
    std::optional<int> status;
    std::optional<std::string> home;
    std::string out, err;
};

Parsed parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "kvelar-chat");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    launch::CommandLine line;
    std::ostringstream out, err;
    Parsed p;
    p.status = launch::parseCommandLine(static_cast<int>(args.size()), argv.data(),
        { "kvelar-chat", "Talks with the bot.\n" }, line, out, err);
    p.home = line.home;
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLineTest, GnuFormOfHelpVersionAndHome)
{
    const Parsed none = parse({});
    EXPECT_FALSE(none.status);
    EXPECT_FALSE(none.home);

    const Parsed help = parse({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: kvelar-chat [OPTION]...\nTalks with the bot.\n")) << help.out;
    EXPECT_NE(help.out.find("--home DIR"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    EXPECT_EQ(parse({ "-h" }).out, help.out);

    const Parsed version = parse({ "--version" });
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("kvelar-chat (kvelar) " KVELAR_VERSION_TEXT "\n")) << version.out;

    EXPECT_EQ(parse({ "--home", "/x/y" }).home, "/x/y");
    EXPECT_EQ(parse({ "--home=rel dir" }).home, "rel dir");
    EXPECT_EQ(parse({ "--home", "a", "--home=b" }).home, "b");
    EXPECT_FALSE(parse({ "--home", "a", "--" }).status);
}

TEST(CommandLineTest, WrongCommandLinesGiveUsageAndStatusTwo)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { "--frob" }, "kvelar-chat: unrecognized option '--frob'\n" },
        { { "-x" }, "kvelar-chat: invalid option -- 'x'\n" },
        { { "extra" }, "kvelar-chat: extra operand 'extra'\n" },
        { { "--", "extra" }, "kvelar-chat: extra operand 'extra'\n" },
        { { "--home" }, "kvelar-chat: option '--home' requires an argument\n" },
        { { "--home=" }, "kvelar-chat: option '--home' requires a folder name\n" },
        { { "--help=1" }, "kvelar-chat: unrecognized option '--help=1'\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.err,
            c.message + "Usage: kvelar-chat [OPTION]...\nTry 'kvelar-chat --help' for more information.\n");
        EXPECT_TRUE(p.out.empty());
    }
}

TEST(WorkingFolderTest, ChoiceFollowsOptionCurrentFolderAndEnvironment)
{
    TempWorkDir dir; // holds Base/ but no Config.ini yet
    const launch::Environment env { "/k/home", "/xdg", "/users/me" };
    const auto folder = [&](std::optional<std::string> option, launch::Environment e) {
        const auto choice = launch::chooseWorkingFolder(option, e);
        return std::make_pair(choice.folder.string(), choice.seed);
    };
    const std::string here = fs::current_path().string();

    EXPECT_EQ(folder(std::nullopt, env), std::make_pair(std::string("/k/home"), true));
    EXPECT_EQ(
        folder(std::nullopt, { "", "/xdg", "/users/me" }), std::make_pair(std::string("/xdg/kvelar"), true));
    // A relative XDG_DATA_HOME is ignored.
    EXPECT_EQ(folder(std::nullopt, { "", "xdg", "/users/me" }),
        std::make_pair(std::string("/users/me/.local/share/kvelar"), true));
    EXPECT_EQ(folder(std::nullopt, { "rel", "", "" }), std::make_pair(here + "/rel", true));
    EXPECT_EQ(folder("/opt/kv", env), std::make_pair(std::string("/opt/kv"), true));
    EXPECT_THROW(launch::chooseWorkingFolder(std::nullopt, {}), LaunchError);

    // A folder with Config.ini and Base/ (any letter case) is used as it is, before the environment.
    dir.write("config.INI", "");
    EXPECT_EQ(folder(std::nullopt, env), std::make_pair(here, false));
    EXPECT_EQ(folder("/opt/kv", env), std::make_pair(std::string("/opt/kv"), true));
}

// A small shipped tree and a place for working folders, both in a temporary folder.
class SeedTest : public ::testing::Test {
protected:
    SeedTest()
    {
        dir.write("shipped/Config.ini", "rows\r\n");
        dir.write("shipped/ReadMe.Txt", "history");
        dir.write("shipped/Base/Words.Dat", "HEADER\r\nПРИВЕТ^Привет!;\r\n");
        dir.write("shipped/Base/W1.Dat", "w1");
        dir.write("shipped/Sound/Close.wav", "RIFF");
        fs::create_directories(dir.path() / "shipped/Empty");
    }
    fs::path shipped() const { return dir.path() / "shipped"; }
    // Every entry below a folder, relative, sorted, hidden ones included.
    static std::vector<std::string> entries(const fs::path& folder)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            out.push_back(e.path().lexically_relative(folder).generic_string());
        std::sort(out.begin(), out.end());
        return out;
    }

    TempWorkDir dir;
};

TEST_F(SeedTest, NewFolderGetsTheWholeShippedTreeAndBecomesCurrent)
{
    const fs::path home = dir.path() / "a/b/kvelar";
    launch::enterWorkingFolder(home.string() + "/", shipped());
    EXPECT_EQ(fs::current_path(), home);
    EXPECT_EQ(entries(home), entries(shipped()));
    EXPECT_EQ(dir.read("a/b/kvelar/Base/Words.Dat"), dir.read("shipped/Base/Words.Dat"));
    EXPECT_TRUE(launch::currentIsWorkingFolder());
    // No temporary folder is left beside it, and it has an ordinary folder's mode.
    EXPECT_EQ(entries(dir.path() / "a/b").size(), entries(home).size() + 1);
    struct stat st;
    ASSERT_EQ(::stat(home.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask);
}

TEST_F(SeedTest, ExistingFolderGetsOnlyWhatItLacks)
{
    // A folder from an earlier start: a file changed by learning, a file of the program's own,
    // a file that was deleted, and a folder whose name differs from the shipped one in letter case.
    dir.write("home/Config.ini", "my settings");
    dir.write("home/base/words.dat", "LEARNED^;");
    dir.write("home/base/Backup/journal.txt", "own");
    const fs::path home = dir.path() / "home";

    launch::enterWorkingFolder(home, shipped());
    EXPECT_EQ(dir.read("home/Config.ini"), "my settings");
    EXPECT_EQ(dir.read("home/base/words.dat"), "LEARNED^;");
    EXPECT_EQ(dir.read("home/base/Backup/journal.txt"), "own");
    EXPECT_EQ(dir.read("home/base/W1.Dat"), "w1");
    EXPECT_EQ(dir.read("home/ReadMe.Txt"), "history");
    EXPECT_EQ(dir.read("home/Sound/Close.wav"), "RIFF");
    EXPECT_FALSE(fs::exists(home / "Base"));
    EXPECT_EQ(entries(home),
        (std::vector<std::string> { "Config.ini", "Empty", "ReadMe.Txt", "Sound", "Sound/Close.wav", "base",
            "base/Backup", "base/Backup/journal.txt", "base/W1.Dat", "base/words.dat" }));

    // A second seeding finds nothing to do.
    const auto before = entries(home);
    launch::enterWorkingFolder(home, shipped());
    EXPECT_EQ(entries(home), before);
}

TEST_F(SeedTest, FailuresAreReportedAndLeaveNothingHalfDone)
{
    // A shipped file that cannot be read (a dangling link) fails the copy part-way.
    fs::create_symlink(dir.path() / "nowhere", shipped() / "Sound/Broken.wav");

    const fs::path fresh = dir.path() / "fresh/kvelar";
    try {
        launch::enterWorkingFolder(fresh, shipped());
        ADD_FAILURE() << "no error";
    } catch (const LaunchError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.wav"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(entries(dir.path() / "fresh").empty());

    dir.write("old/Config.ini", "mine");
    EXPECT_THROW(launch::enterWorkingFolder(dir.path() / "old", shipped()), LaunchError);
    EXPECT_EQ(entries(dir.path() / "old"), std::vector<std::string> { "Config.ini" });
    EXPECT_EQ(dir.read("old/Config.ini"), "mine");

    fs::remove(shipped() / "Sound/Broken.wav");
    const struct {
        const char* what;
        fs::path folder;
        fs::path from;
    } cases[] = {
        { "a file in the folder's place", dir.path() / "shipped/ReadMe.Txt", shipped() },
        { "a file in a parent's place", dir.path() / "shipped/ReadMe.Txt/kvelar", shipped() },
        { "no shipped data for a new folder", dir.path() / "new", dir.path() / "missing" },
        { "no shipped data for an incomplete folder", dir.path() / "old", dir.path() / "missing" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(launch::enterWorkingFolder(c.folder, c.from), LaunchError);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "new"));

    // A complete folder runs without shipped data (a build that was never installed).
    dir.write("complete/Config.ini", "x");
    fs::create_directories(dir.path() / "complete/Base");
    EXPECT_NO_THROW(launch::enterWorkingFolder(dir.path() / "complete", dir.path() / "missing"));
    EXPECT_EQ(fs::current_path(), dir.path() / "complete");
}

} // namespace
} // namespace kvelar::test
