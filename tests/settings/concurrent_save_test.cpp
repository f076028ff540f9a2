// Two programs save Config.ini at the same moment without any lock. Each save replaces the file as a
// whole, so a reader (or the next program to start) sees one writer's whole list, never a mix or a
// cut-off file.

#include "settings_list.h"
#include "settings_store.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using kvelar::SettingsList;
using kvelar::test::TempWorkDir;

namespace {

// Builds the given number of lines, each made of the tag, the line number and '=', padded with the
// tag to width bytes and ended with CR LF. For example, numberedFile('A', 2, 5) gives
// "A1=AA\r\nA2=AA\r\n". Each writer has its own tag and width, so any mixture of two files differs
// from every whole file.
std::string numberedFile(char tag, int lines, std::size_t width)
{
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        std::string line = std::string(1, tag) + std::to_string(i) + "=";
        line.resize(width, tag);
        text += line + "\r\n";
    }
    return text;
}

// Runs body in a child process, which saves in a loop; returns its id.
template <typename Body> pid_t spawn(Body body)
{
    // The child runs body and leaves through _exit, which skips atexit handlers and the gtest
    // teardown it inherited from the parent. An escaping exception becomes exit code 1, which the
    // parent sees in the status. A failed fork returns -1, and the caller asserts that the id is
    // positive.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 0;
        try {
            body();
        } catch (...) {
            rc = 1;
        }
        ::_exit(rc);
    }
    return pid;
}

// With WNOHANG, waitpid returns 0 at once while the child still lives. Any other result, either
// the child's id once it has ended or -1, counts as stopped, and status is filled in when the
// child was reaped.
bool running(pid_t pid, int& status)
{
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

} // namespace

TEST(ConcurrentSave, EveryReadSeesOneWritersWholeFile)
{
    TempWorkDir dir;
    // The initial file and A's file are both 31 lines but differ in tag and width. Only whole
    // copies of these three texts are accepted by the reader below.
    const std::string initial = numberedFile('I', 31, 30);
    const std::string fromA = numberedFile('A', 31, 20);
    const std::string fromB = numberedFile('B', 200, 120); // bigger, so a torn write would show
    dir.write("Config.ini", initial);

    constexpr int kSaves = 300;
    // writer returns a closure that owns its own copy of the content. Each child loads the list
    // from those bytes and saves it kSaves times with no lock against the other child.
    const auto writer = [](const std::string& content) {
        return [content] {
            SettingsList list;
            list.loadFromBytes(content);
            for (int i = 0; i < kSaves; ++i)
                list.save("Config.ini");
        };
    };
    const pid_t a = spawn(writer(fromA));
    const pid_t b = spawn(writer(fromB));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);

    int statusA = -1;
    int statusB = -1;
    bool aRunning = true;
    bool bRunning = true;
    long reads = 0;
    // Reads the file over and over until both children have stopped. The initial content is
    // accepted too, since a child may not have saved yet.
    while (aRunning || bRunning) {
        const std::string now = dir.read("Config.ini");
        ++reads;
        ASSERT_TRUE(now == initial || now == fromA || now == fromB)
            << "torn read of " << now.size() << " bytes after " << reads << " reads";
        // The && stops calling waitpid on a child once it has stopped, so each child is reaped
        // once and the status kept from that call is the one checked below.
        aRunning = aRunning && running(a, statusA);
        bRunning = bRunning && running(b, statusB);
    }
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
    const std::string last = dir.read("Config.ini");
    // Once both children have finished, the file holds whichever writer saved last. The initial
    // content cannot remain, because each child saved 300 times.
    EXPECT_TRUE(last == fromA || last == fromB);

    // No temporary file of either writer is left behind.
    std::set<std::string> names;
    // The names are gathered into a set, so the order of the directory listing does not matter,
    // and any extra entry fails the comparison.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string> { "Base", "Config.ini" }));
}

// Two SettingsStore children each rewrite a different key 200 times. A store saves by applying its
// writes to the file as it is on disk. While both run, the reader must always find 31 rows, with
// row 2 still keyed Visual effect and row 30 untouched.
TEST(ConcurrentSave, MergingStoresStayWholeAndKeepTheirRows)
{
    TempWorkDir dir;
    std::string initial;
    // Row 2 and row 31 carry the two keys the children write. Every other row is a plain rowN with
    // no '='.
    for (int i = 1; i <= 31; ++i)
        initial += (i == 2           ? std::string("Visual effect=Yes")
                           : i == 31 ? std::string("Adres=Txt.Dat")
                                     : "row" + std::to_string(i))
            + "\r\n";
    dir.write("Config.ini", initial);

    constexpr int kSaves = 200;
    const auto writer = [](std::string key) {
        return [key] {
            kvelar::SettingsStore store;
            store.load("Config.ini");
            for (int i = 0; i < kSaves; ++i) {
                store.setByKey(key, std::to_string(i));
                store.save("Config.ini");
            }
        };
    };
    const pid_t a = spawn(writer("Visual effect"));
    const pid_t b = spawn(writer("Adres"));
    int statusA = -1;
    int statusB = -1;
    bool aRunning = true;
    bool bRunning = true;
    while (aRunning || bRunning) {
        SettingsList now;
        now.loadFromBytes(dir.read("Config.ini"));
        // The row count must stay at 31. A merge that lost or doubled a row, or a torn file, would
        // change it.
        ASSERT_EQ(now.lines().size(), 31u);
        // rfind from position 0 is a starts-with test: row 2 (index 1) must still begin with its
        // key, whatever value has been written.
        EXPECT_EQ(now.lines()[1].rfind("Visual effect=", 0), 0u);
        // rowValue numbers rows from 1, so rowValue(30) and lines()[29] both read the line
        // "row30". That line has no '=', so rowValue returns it whole.
        EXPECT_EQ(now.rowValue(30).empty(), false);
        EXPECT_EQ(now.lines()[29], "row30");
        aRunning = aRunning && running(a, statusA);
        bRunning = bRunning && running(b, statusB);
    }
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
}
