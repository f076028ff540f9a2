// The feed as the timer drives it: the file read again whenever it changed, Enter and timer
// feeding, the failure reported once (and not while the path is being typed), the files it may not
// touch, and a conversation held through the file with another program.

#include "codepage.h"
#include "dialogue.h"
#include "exchange_feed.h"
#include "fakes.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kvelar {
namespace {

using Action = FeedStep::Action;
using test::cp;

FeedSettings onEnter(std::string path)
{
    return { std::move(path), FeedWay::OnEnter, 1 };
}
FeedSettings onTimer(std::string path, int seconds)
{
    return { std::move(path), FeedWay::OnTimer, seconds };
}

TEST(ExchangeFeed, EnterFeedingReadsTheFileAndLetsEnterStartATurn)
{
    test::TempWorkDir dir;
    dir.write("Txt.Dat", cp("Привет\r\nвторая\r\nтретья\r\n"));
    ExchangeFeed feed;

    const FeedStep step = feed.tick(onEnter("Txt.Dat"));
    EXPECT_EQ(step.action, Action::EnableTalk);
    EXPECT_FALSE(step.report);
    EXPECT_EQ(feed.LoadtxtCpuCpu.count(), 3);
    EXPECT_EQ(feed.firstLine(), cp("Привет"));
}

TEST(ExchangeFeed, TimerFeedingSpeaksAtOnceAndRetimesToThePeriod)
{
    test::TempWorkDir dir;
    dir.write("Txt.Dat", "hello\r\n");
    ExchangeFeed feed;
    struct Case {
        int seconds;
        int intervalMs;
    } const cases[] = { { 1, 1000 }, { 5, 5000 }, { 36000, 36'000'000 }, { 0, 1000 }, { 99999, 36'000'000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const FeedStep step = feed.tick(onTimer("Txt.Dat", c.seconds));
        EXPECT_EQ(step.action, Action::Speak);
        EXPECT_EQ(step.intervalMs, c.intervalMs);
    }
}

TEST(ExchangeFeed, EveryTickSeesTheFileAsItIsNowInEitherForm)
{
    test::TempWorkDir dir;
    ExchangeFeed feed;
    dir.write("Txt.Dat", cp("Первая\r\n"));
    feed.tick(onEnter("Txt.Dat"));
    EXPECT_EQ(feed.firstLine(), cp("Первая"));

    // Another program rewrites it as RTF; the name is found without regard to letter case.
    dir.write("Txt.Dat",
        "{\\rtf1\\ansi\\ansicpg1251 {\\fonttbl{\\f0 Arial;}}\\f0 \\'c2\\'f2\\'ee\\'f0\\'e0\\'ff\\par "
        "next\\par}");
    feed.tick(onEnter("TXT.DAT"));
    EXPECT_EQ(feed.firstLine(), cp("Вторая"));

    dir.write("Txt.Dat", "");
    feed.tick(onEnter("Txt.Dat"));
    EXPECT_EQ(feed.firstLine(), "");
}

TEST(ExchangeFeed, AFailingFileIsReportedOnceUntilReadOrRenamed)
{
    test::TempWorkDir dir;
    dir.write("a.txt", "kept\r\n");
    ExchangeFeed feed;
    std::int64_t now = 0;
    feed.nowMs = [&] { return now; };
    feed.tick(onTimer("a.txt", 3));
    std::filesystem::remove(dir.path() / "a.txt");

    struct Tick {
        const char* what;
        std::function<void()> before;
        std::string path;
        bool reported;
        Action action;
    };
    const Tick ticks[] = {
        { "file gone", [] {}, "a.txt", true, Action::None },
        { "still gone", [] {}, "a.txt", false, Action::None },
        { "still gone again", [] {}, "a.txt", false, Action::None },
        { "other missing path", [] {}, "b.txt", true, Action::None },
        { "back to the first path", [] {}, "a.txt", true, Action::None },
        { "file back", [&] { dir.write("a.txt", "again\r\n"); }, "a.txt", false, Action::Speak },
        { "gone after a good read", [&] { std::filesystem::remove(dir.path() / "a.txt"); }, "a.txt", true,
            Action::None },
        { "a folder is no file", [&] { std::filesystem::create_directory(dir.path() / "a.txt"); }, "a.txt",
            false, Action::None },
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.what);
        t.before();
        // Two ticks a settling time apart: a changed path is reported at the second.
        const FeedStep first = feed.tick(onTimer(t.path, 3));
        now += ExchangeFeed::kSettleMs;
        const FeedStep step = feed.tick(onTimer(t.path, 3));
        EXPECT_EQ(step.action, t.action);
        EXPECT_EQ(int(first.report.has_value()) + int(step.report.has_value()), t.reported ? 1 : 0);
        for (const FeedStep* s : { &first, &step })
            if (s->report) {
                EXPECT_EQ(std::string(s->report->what()), "Cannot open file " + t.path);
            }
    }
    // A failed tick loads nothing: the buffer still holds the last good read.
    EXPECT_EQ(feed.firstLine(), "again");
}

TEST(ExchangeFeed, APathBeingTypedIsReportedOnceItStopsChanging)
{
    test::TempWorkDir dir;
    ExchangeFeed feed;
    std::int64_t now = 0;
    feed.nowMs = [&] { return now; };
    dir.write("old.txt", "hello\r\n");
    feed.tick(onEnter("old.txt"));
    int reports = 0;
    // The path is typed anew: one keystroke every 150 ms, three feed ticks between keystrokes.
    std::string typed;
    for (char c : std::string("new.txt")) {
        typed += c;
        for (int tick = 0; tick < 3; ++tick, now += 50)
            reports += feed.tick(onEnter(typed)).report ? 1 : 0;
    }
    EXPECT_EQ(reports, 0);
    FeedStep step;
    for (int tick = 0; tick < 40 && !step.report; ++tick, now += 50)
        step = feed.tick(onEnter(typed));
    ASSERT_TRUE(step.report);
    EXPECT_EQ(std::string(step.report->what()), "Cannot open file new.txt");
    EXPECT_GE(now, ExchangeFeed::kSettleMs);
    for (int tick = 0; tick < 40; ++tick, now += 50)
        EXPECT_FALSE(feed.tick(onEnter(typed)).report);
}

TEST(ExchangeFeed, AnUnchangedFileIsNotReadAgain)
{
    test::TempWorkDir dir;
    dir.write("Txt.Dat", "one\r\n");
    ExchangeFeed feed;
    for (int tick = 0; tick < 20; ++tick)
        EXPECT_EQ(feed.tick(onEnter("Txt.Dat")).action, Action::EnableTalk);
    EXPECT_EQ(feed.reads(), 1);
    dir.write("Txt.Dat", "two\r\n");
    feed.tick(onEnter("Txt.Dat"));
    EXPECT_EQ(feed.reads(), 2);
    EXPECT_EQ(feed.firstLine(), "two");
}

TEST(ExchangeFeed, FilesOfTheBaseAndTheSettingsAreNeverExchangeFiles)
{
    test::TempWorkDir dir;
    dir.write("Base/Words.Dat", "Kvelar\r\n");
    dir.write("Config.ini", "[Kvelar]\r\n");
    dir.write("Txt.Dat", "hello\r\n");
    struct Case {
        const char* path;
        bool refused;
    } const cases[] = { { "Base\\Words.Dat", true }, { "base/words.dat", true }, { "Base\\New.Dat", true },
        { "./Base/../Base/W1.Dat", true }, { "Config.ini", true }, { "CONFIG.INI", true },
        { "Txt.Dat", false }, { "Based.Dat", false }, { "", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isProtectedExchangePath(c.path), c.refused);
    }
    const std::string absolute = (std::filesystem::current_path() / "Base" / "Words.Dat").string();
    EXPECT_TRUE(isProtectedExchangePath(absolute));

    // The feed neither reads nor writes such a file: it is reported like a file that cannot be opened.
    ExchangeFeed feed;
    const FeedStep step = feed.tick(onEnter("Base\\Words.Dat"));
    EXPECT_EQ(step.action, Action::None);
    ASSERT_TRUE(step.report);
    EXPECT_EQ(feed.reads(), 0);
    EXPECT_EQ(dir.read("Base/Words.Dat"), "Kvelar\r\n");
}

// The test plays the other program: it writes a phrase, the feed takes it at the next tick and the
// turn writes the reply back as the whole file, which the other side reads as its next input.
TEST(ExchangeFeed, TwoProgramsConverseThroughTheFile)
{
    test::TempWorkDir dir;
    dir.write("Base/Words.Dat",
        cp("Фразы\r\nПРИВЕТ^Здравствуй!;\r\nДЕЛА^Хорошо, спасибо.;\r\nПОГОДА^Солнечно.;\r\n"));
    for (const char* stock : { "W1.Dat", "W2.Dat", "X.Dat", "Povtor.Dat", "BigString.Dat", "CPUpvt.dat",
             "AI.dat", "Pause.Dat", "Begin.dat", "Collection.Dat" })
        dir.write(std::filesystem::path("Base") / stock, cp("Не понимаю.\r\n"));
    test::RecordingHost host;
    test::FixedClock clock;
    test::ScriptedRandom random;
    test::RecordingSound sound;
    Dialogue bot(host, clock, random, sound);
    ExchangeFeed feed;

    const std::string exchange = "Exchange\\Txt.Dat";
    std::filesystem::create_directory(dir.path() / "Exchange");
    struct Round {
        const char* phrase;
        const char* reply;
    } const rounds[] = { { "Привет", "Здравствуй!" }, { "Как дела", "Хорошо, спасибо." },
        { "Какая погода", "Солнечно." } };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.phrase);
        // The other side writes plain text, a leftover second line included.
        dir.write("Exchange/Txt.Dat", cp(r.phrase) + "\r\nignored\r\n");
        const FeedStep step = feed.tick(onTimer(exchange, 2));
        ASSERT_EQ(step.action, Action::Speak);
        bot.speak(feed.firstLine(), DialogueMode::CpuCpu, exchange);

        // The reply replaced the whole file, as RTF, one line.
        const std::string written = dir.read("Exchange/Txt.Dat");
        EXPECT_EQ(written.rfind("{\\rtf", 0), 0u);
        feed.tick(onTimer(exchange, 2));
        EXPECT_EQ(feed.LoadtxtCpuCpu.count(), 1);
        EXPECT_EQ(feed.firstLine(), cp(r.reply));
        ASSERT_GE(host.shown.size(), 2u);
        EXPECT_EQ(host.shown.back(), (test::RecordingHost::Shown { Speaker::Bot, r.reply }));
    }
}

} // namespace
} // namespace kvelar
