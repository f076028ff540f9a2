// The learning journal and forgetting: every learning turn is recorded exactly, and taking the
// turns back one by one leaves the knowledge-base files with the lines they had.

#include "dialogue_fixture.h"
#include "json_line.h"
#include "learning_journal.h"

#include <random>

namespace kvelar::test {
namespace {

using Status = journal::ForgetResult::Status;

class JournalTest : public DialogueTest {
protected:
    JournalTest()
    {
        // Bot lines that are phrases of the base (so replies get attached), a block with branch
        // lines (moved whole), and a branch line that is itself a fallback answer (extended in place).
        words({ "HEADER", "ПРИВЕТ^Привет!;", "ТЫ КТО?^Я бот.;Не скажу.;", "_НИКТО.^Ну ладно.;",
            "__СОВСЕМ.^Жаль.;", "НУ И ЛАДНО.^", "ПОГОДА^Сегодня тепло.;", "_ТИШЕ.^Тише едешь.;@",
            "ПОКА^Пока!;@" });
        stock("W1.Dat", { "Ты кто?", "А ты?", "Что нового?" });
        stock("W2.Dat", { "Ну и ладно.", "_Тише.", "Бывает." });
    }

    std::map<std::string, std::vector<std::string>> snapshot() const
    {
        return { { "W1.Dat", fileLines("W1.Dat") }, { "W2.Dat", fileLines("W2.Dat") },
            { "Words.Dat", fileLines("Words.Dat") } };
    }
};

// Random dialogues: learn, forget some, learn again, then forget every learned turn; each file ends
// with its first lines.
TEST_F(JournalTest, ForgettingEveryLearnedTurnRestoresEveryFile)
{
    const std::vector<std::string> pool { "сегодня тепло", "а ты кто?", "мне нравится тишина", "я человек",
        "ну и ладно", "что нового?", "бывает", "привет", "ты кто?", "никто", "совсем", "тише",
        "как ты думаешь?", "ага!", "расскажи сказку", "погода хорошая", "не знаю", "пока" };
    const auto before = snapshot();
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SeededRandom rnd(seed);
        RecordingHost h;
        Dialogue d(h, clock, rnd, sound);
        d.writeTranscriptHeader();
        auto talk = [&](int turns) {
            for (int turn = 0; turn < turns; ++turn)
                d.speak(cp(pool[static_cast<std::size_t>(rnd.below(static_cast<int>(pool.size())))]));
        };
        // Learning, some forgetting, learning again in the same run, then forgetting everything.
        talk(20);
        const int some = rnd.below(static_cast<int>(journal::newest(0).size()) + 1);
        for (int i = 0; i < some; ++i)
            ASSERT_EQ(journal::forgetLast().status, Status::Forgotten) << "record " << i;
        talk(20);

        const int learned = static_cast<int>(journal::newest(0).size());
        EXPECT_GT(learned, 3);
        for (int i = 0; i < learned; ++i)
            ASSERT_EQ(journal::forgetLast().status, Status::Forgotten) << "record " << i;
        EXPECT_EQ(journal::forgetLast().status, Status::Nothing);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(JournalTest, RecordsProvenanceAndEachChange)
{
    clock.timeText = "09:00:00";
    dialogue.writeTranscriptHeader();
    say("сколько времени?"); // fallback «Ты кто?» from W1: the bot's line is a phrase of the base
    clock.timeText = "09:00:05";
    say("я просто программа"); // W1 (the bot asked), a new phrase, a reply to «ТЫ КТО?» with its block

    const auto entries = journal::newest(0);
    ASSERT_EQ(entries.size(), 1u);
    const journal::Entry& e = entries[0];
    EXPECT_EQ(u(e.time), "17.12.2026 09:00:05");
    EXPECT_EQ(u(e.dialogueStart), "17.12.2026 09:00:00");
    EXPECT_EQ(u(e.userLine), "Я просто программа.");
    EXPECT_EQ(u(e.prevBotLine), "Ты кто?");
    std::vector<std::string> described;
    for (const auto& line : journal::describe(e))
        described.push_back(u(line));
    EXPECT_EQ(described,
        (std::vector<std::string> { "W1.Dat: запасной ответ «Я просто программа.»",
            "Words.Dat: фраза «Я ПРОСТО ПРОГРАММА.»",
            "Words.Dat: ответ «Я просто программа.» к фразе «ТЫ КТО?»" }));
    ASSERT_EQ(e.changes.size(), 2u);
    EXPECT_EQ(e.changes[1].movedFrom, 2);
    EXPECT_EQ(e.changes[1].movedLines, 3);

    // One JSON object a line, in UTF-8.
    const std::string text = dir.read("Base/Journal.jsonl");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_TRUE(cp1251::isValidUtf8(text));
    EXPECT_TRUE(json::parse(text.substr(0, text.size() - 1)).has_value());
}

TEST_F(JournalTest, ABranchLineExtendedInPlaceIsRestored)
{
    const auto before = snapshot();
    random.next({ 0, 1 }); // turn 1: no long-line answer, then W2 line 1
    say("скажи что-нибудь");
    ASSERT_EQ(bot(), "_Тише.");
    say("не шуми так"); // reply to the branch line «_ТИШЕ.», which stays where it is
    EXPECT_EQ(fileLines("Words.Dat")[7], "_ТИШЕ.^Тише едешь.;Не шуми так.;@");
    EXPECT_EQ(journal::forgetLast().status, Status::Forgotten);
    EXPECT_EQ(snapshot(), before);
}

// A file changed by hand since the turn: forgetting stops and writes nothing.
TEST_F(JournalTest, AFileThatDisagreesStopsForgetting)
{
    say("сколько времени?");
    say("я просто программа");
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const std::vector<Case> cases {
        { "a line appended to W1",
            [&] {
                stock("W1.Dat", { "Ты кто?", "А ты?", "Что нового?", "Я просто программа.", "Ещё." });
            } },
        { "the learned phrase edited",
            [&] {
                auto l = fileLines("Words.Dat");
                l.back() = "ТЫ КТО?^Я бот.;";
                std::string bytes;
                for (const auto& s : l)
                    bytes += cp(s) + "\r\n";
                dir.write("Base/Words.Dat", bytes);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string words = dir.read("Base/Words.Dat");
        const std::string w1 = dir.read("Base/W1.Dat");
        const std::string journalText = dir.read("Base/Journal.jsonl");
        c.edit();
        const auto edited = snapshot();
        const auto r = journal::forgetLast();
        EXPECT_EQ(r.status, Status::Disagrees);
        EXPECT_FALSE(r.problem.empty());
        EXPECT_EQ(snapshot(), edited);
        EXPECT_EQ(dir.read("Base/Journal.jsonl"), journalText);
        dir.write("Base/Words.Dat", words);
        dir.write("Base/W1.Dat", w1);
    }
    EXPECT_EQ(journal::forgetLast().status, Status::Forgotten);
}

TEST_F(JournalTest, ADamagedLastRecordStopsForgetting)
{
    say("сколько времени?");
    say("я просто программа");
    const std::string good = dir.read("Base/Journal.jsonl");
    dir.write("Base/Journal.jsonl", good + "{\"time\": \"torn");
    EXPECT_EQ(journal::forgetLast().status, Status::Damaged);
    // The next turn's record starts on a line of its own, so the torn line spoils nothing else.
    say("что нового?");
    EXPECT_EQ(journal::forgetLast().status, Status::Forgotten);
    EXPECT_EQ(journal::forgetLast().status, Status::Damaged);
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenIsReportedOnceAndLearningGoesOn)
{
    std::filesystem::create_directories(dir.path() / "Base" / "Journal.jsonl");
    RecordingHost h;
    Dialogue d(h, clock, random, sound);
    d.speak(cp("сколько времени?"));
    d.speak(cp("я просто программа"));
    d.speak(cp("что нового?"));
    d.speak(cp("всё по-старому"));
    EXPECT_EQ(fileLines("W1.Dat").size(), 5u);
    ASSERT_EQ(h.notices.size(), 1u);
    EXPECT_NE(h.notices[0].find("Journal.jsonl"), std::string::npos);
}

TEST(JsonLine, RoundTripsAndRefusesJunk)
{
    const json::Value v = json::Object { { "a", json::Array { "x\"\\\n\x01", 42, true, nullptr } } };
    const std::string text = json::write(v);
    EXPECT_EQ(text, "{\"a\":[\"x\\\"\\\\\\n\\u0001\",42,true,null]}");
    const auto back = json::parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(json::write(*back), text);
    EXPECT_EQ(*json::parse("\"\\u0416\\ud83d\\ude00\"")->string(), "Ж\xF0\x9F\x98\x80");
    for (const char* junk : { "", "{", "[1,]", "{\"a\" 1}", "\"\\ud800\"", "1 2", "\"a\nb\"", "tru" })
        EXPECT_FALSE(json::parse(junk)) << junk;
}

} // namespace
} // namespace kvelar::test
