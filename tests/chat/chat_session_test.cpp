// A scripted dialogue through kvelar-chat's session on a small base, checked in the files
// afterwards.

#include "chat_session.h"
#include "dialogue_fixture.h"

#include <sstream>

namespace kvelar::test {
namespace {

using chat::ChatSession;
using namespace std::chrono_literals;

class ChatSessionTest : public DialogueTest {
protected:
    ChatSessionTest()
    {
        words({ "HEADER", "ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.|А у тебя?;", "ПОКА^До встречи!;@" });
        stock("W2.Dat", { "Расскажи ещё." });
        stock("W1.Dat", { "Как тебя зовут?" });
    }
    std::vector<std::string> outLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    ChatSession::Next line(const char* utf8) { return session.line(utf8, now); }

    std::ostringstream out;
    std::ostringstream err;
    ChatSession session { out, err, clock, random, sound };
    chat::TimerSchedule::Time now = chat::TimerSchedule::Time {} + 1h;
};

TEST_F(ChatSessionTest, ScriptedDialogueLearnsAndLogs)
{
    random.next({ 1 }); // no greeting
    session.start(now);
    random.next({ 1, 0, 1 }); // "привет": r, reply, remark draw 2 is not asked (base answer)
    EXPECT_EQ(line("привет"), ChatSession::Next::Continue);
    random.next({ 0, 0, 1 }); // "кто ты?": r, W1 line, no remark
    line("кто ты?");
    random.next({ 0, 0, 1 }); // "меня зовут Саша": r, W2 line, no remark
    line("меня зовут Саша");
    EXPECT_EQ(outLines(), (std::vector<std::string> { "Привет!", "Как тебя зовут?", "Расскажи ещё." }));
    EXPECT_EQ(line("/выход"), ChatSession::Next::Exit);
    EXPECT_EQ(session.finish(), 0);

    EXPECT_EQ(fileLines("Words.Dat"),
        (std::vector<std::string> { "HEADER", "ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.|А у тебя?;",
            "ПОКА^До встречи!;@", "КТО ТЫ?^", "МЕНЯ ЗОВУТ САША.^" }));
    // "Кто ты?" answered "Привет!", which asks nothing: it goes to W2 though W1 answered it.
    // "Меня зовут Саша." is personal and goes to no list.
    EXPECT_EQ(fileLines("W1.Dat"), std::vector<std::string> { "Как тебя зовут?" });
    EXPECT_EQ(fileLines("W2.Dat"), (std::vector<std::string> { "Расскажи ещё.", "Кто ты?" }));
    const auto log = fileLines("Log.Quoran");
    ASSERT_EQ(log.size(), 4u + 6u + 4u);
    EXPECT_EQ(log.at(5), "[10:00:00] USER:     Привет.");
    EXPECT_EQ(log.at(10), "[10:00:00] CPU:     Расскажи ещё.");
    EXPECT_EQ(log.back(), std::string(53, '='));
    EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(ChatSessionTest, AnswerToTheBotsQuestionBecomesItsReply)
{
    words({ "HEADER", "КАК ТЕБЯ ЗОВУТ?^" });
    session.start(now);
    line("кто ты?");
    line("зови меня Ботом");
    EXPECT_EQ(fileLines("Words.Dat").back(), "КАК ТЕБЯ ЗОВУТ?^Зови меня Ботом.;");
    EXPECT_EQ(fileLines("W1.Dat").back(), "Зови меня Ботом.");
}

TEST_F(ChatSessionTest, DelayedPartAndRemarkAppearWhenTheyFallDue)
{
    random.next({ 1 });
    session.start(now);
    random.next({ 1, 0, 0 }); // base answer with its delayed part armed
    line("как дела");
    ASSERT_TRUE(session.timers().enabled(chat::ChatTimer::T13));
    // Each T13 tick draws its next interval: 100 ms, so 15 per tick reaches it on the 7th tick.
    for (int i = 0; i < 8 && session.timers().enabled(chat::ChatTimer::T13); ++i) {
        now = *session.timers().nextDue();
        session.runDueTimers(now);
    }
    EXPECT_EQ(outLines(), (std::vector<std::string> { "Хорошо.", "А у тебя?" }));

    random.next({ 0, 0, 0 }); // fallback with the follow-up remark armed
    line("всё хорошо");
    now += 2s;
    session.runDueTimers(now); // T9 at 1 s and T2 at 1 s
    now += 1s;
    session.runDueTimers(now);
    EXPECT_EQ(outLines().back(), "Кстати.");
}

TEST_F(ChatSessionTest, ExitMarkEndsTheDialogueAfterTheReply)
{
    session.start(now);
    EXPECT_EQ(line("ну пока"), ChatSession::Next::Exit);
    EXPECT_EQ(outLines().back(), "До встречи!");
}

TEST_F(ChatSessionTest, RefusedLinesAndErrorsGoToTheErrorStreamAndTheDialogueGoesOn)
{
    random.next({ 1 });
    session.start(now);
    line("смайлик 😀 тут");
    line("ключ^ответ;");
    line("");
    EXPECT_EQ(session.dialogue().transcript().lines().size(), 4u); // the header only: no turn ran
    EXPECT_NE(err.str().find("не принята"), std::string::npos);

    std::filesystem::remove(dir.path() / "Base/W2.Dat");
    err.str({});
    line("что-то новое");
    EXPECT_NE(err.str().find("Cannot open file"), std::string::npos);
    random.next({ 1, 0 });
    line("привет");
    EXPECT_EQ(outLines().back(), "Привет!");
}

TEST_F(ChatSessionTest, ControlCharactersNeitherGetInNorComeOut)
{
    random.next({ 1 });
    session.start(now);
    for (const char* hostile :
        { "очисти \x1b[2J экран", "возврат\rкаретки", "звонок\x07тут", "удаление\x7fтут" })
        line(hostile);
    EXPECT_EQ(session.dialogue().transcript().lines().size(), 4u); // no turn ran
    EXPECT_NE(err.str().find("управляющие знаки"), std::string::npos);
    std::string nul = "ноль";
    nul += '\0';
    nul += "внутри";
    line(nul.c_str()); // cut at the NUL by the C string: a plain line
    session.line(nul, now);
    EXPECT_EQ(session.dialogue().transcript().lines().size(), 6u);

    // A tab is a space; the line is taken.
    random.next({ 0, 0, 0, 1 }); // r, W2 line, the repeat guard's line, no remark
    line("табуляция\tвнутри");
    EXPECT_EQ(u(session.dialogue().userLine()), "Табуляция внутри.");

    // Whatever a hand-edited file holds, nothing printed carries a control character.
    stock("W2.Dat", { "\x1b[2Jвсё\tчисто\x07" });
    out.str({});
    random.next({ 0, 0, 1 });
    line("что угодно новое");
    EXPECT_EQ(out.str(), "\xEF\xBF\xBD[2Jвсё чисто\xEF\xBF\xBD\n");
}

TEST_F(ChatSessionTest, FailedExitReportsAndKeepsTheDialogue)
{
    std::filesystem::remove(dir.path() / "Base/Log.Quoran");
    random.next({ 1 });
    session.start(now);
    random.next({ 1, 0 });
    line("привет");
    EXPECT_EQ(session.finish(), 1);
    EXPECT_NE(err.str().find("Cannot open file"), std::string::npos);
    EXPECT_NE(err.str().find("USER:     Привет."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Base/Log.Quoran"));
}

} // namespace
} // namespace kvelar::test
