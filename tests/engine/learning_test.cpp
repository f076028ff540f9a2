// Fallback answers and learning: what W1.Dat, W2.Dat and Words.Dat gain, and what they must not.

#include "dialogue_fixture.h"

namespace kvelar::test {
namespace {

class LearningTest : public DialogueTest {
protected:
    // Makes the bot's previous line `utf8` by answering a setup line from the base.
    void botSaid(std::string_view utf8)
    {
        auto lines = fileLines("Words.Dat");
        std::string bytes;
        for (const auto& l : lines)
            bytes += cp(l) + "\r\n";
        bytes += cp("ПОДГОТОВКА^") + cp(utf8) + ";\r\n";
        dir.write("Base/Words.Dat", bytes);
        say("подготовка");
        ASSERT_EQ(bot(), utf8);
        // The setup line goes again; the bot's line stays the previous one.
        lines = fileLines("Words.Dat");
        bytes.clear();
        for (const auto& l : lines)
            if (!l.starts_with("ПОДГОТОВКА^"))
                bytes += cp(l) + "\r\n";
        dir.write("Base/Words.Dat", bytes);
    }
};

TEST_F(LearningTest, FirstTurnAnswersAndStoresNothing)
{
    const std::string before = dir.read("Base/Words.Dat");
    say("а мне нравится тишина");
    EXPECT_EQ(bot(), "Запасной ответ.");
    EXPECT_EQ(dir.read("Base/Words.Dat"), before);
    EXPECT_EQ(fileLines("W2.Dat").size(), 1u);
}

TEST_F(LearningTest, FirstTurnWithAPersonalTopicStoresOnlyThePhrase)
{
    say("я устал сегодня");
    EXPECT_EQ(fileLines("Words.Dat"), (std::vector<std::string> { "HEADER", "Я УСТАЛ СЕГОДНЯ.^" }));
    EXPECT_EQ(fileLines("W2.Dat").size(), 1u);
    EXPECT_EQ(fileLines("W1.Dat").size(), 1u);
}

TEST_F(LearningTest, ShortLinesAreAnsweredAndNotLearned)
{
    ASSERT_NO_FATAL_FAILURE(botSaid("Ты тут?"));
    say("ага!"); // raw length 4
    EXPECT_EQ(bot(), "Запасной ответ.");
    EXPECT_EQ(fileLines("Words.Dat"), std::vector<std::string> { "HEADER" });
    EXPECT_EQ(fileLines("W1.Dat").size(), 1u);
}

// The edges of the rules: a raw length of 5 is learned and 4 is not; only a final '?' makes a
// question that W1 answers.
TEST_F(LearningTest, LengthAndQuestionMarkEdges)
{
    struct Case {
        const char* typed;
        const char* answer;
        const char* learned; // what W2.Dat gains, or nullptr
    } cases[] = {
        { "агаа", "Запасной ответ.", nullptr }, // raw length 4
        { "агааа", "Запасной ответ.", "Агааа." }, // raw length 5
        { "кто ты? скажи", "Запасной ответ.", "Кто ты? скажи." }, // a '?' inside does not count
        { "а ты кто?", "Ответ на вопрос.", "А ты кто?" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(botSaid("Я люблю музыку."));
        const auto before = fileLines("W2.Dat");
        say(c.typed);
        EXPECT_EQ(bot(), c.answer);
        auto expected = before;
        if (c.learned)
            expected.push_back(c.learned);
        EXPECT_EQ(fileLines("W2.Dat"), expected);
    }
}

TEST_F(LearningTest, AStatementIsKeptAsAFallbackAndAsANewPhrase)
{
    ASSERT_NO_FATAL_FAILURE(botSaid("Я люблю музыку."));
    say("а мне нравится тишина");
    EXPECT_EQ(
        fileLines("W2.Dat"), (std::vector<std::string> { "Запасной ответ.", "А мне нравится тишина." }));
    EXPECT_EQ(fileLines("Words.Dat").back(), "А МНЕ НРАВИТСЯ ТИШИНА.^");
    EXPECT_EQ(fileLines("W1.Dat").size(), 1u);
}

TEST_F(LearningTest, AnswerToAQuestionGoesToW1AndAQuestionIsAnsweredFromW1)
{
    ASSERT_NO_FATAL_FAILURE(botSaid("Как тебя назвать?"));
    say("ты кто?");
    EXPECT_EQ(bot(), "Ответ на вопрос.");
    EXPECT_EQ(fileLines("W1.Dat").back(), "Ты кто?");
    EXPECT_EQ(fileLines("Words.Dat").back(), "ТЫ КТО?^");
}

TEST_F(LearningTest, KnownFallbackLineIsNotStoredTwiceButStillBecomesAPhrase)
{
    stock("W2.Dat", { "Запасной ответ.", "Ладно, бывает." });
    ASSERT_NO_FATAL_FAILURE(botSaid("Что скажешь?"));
    say("ладно, бывает");
    EXPECT_EQ(fileLines("W1.Dat").size(), 1u); // step 5 looked in W2, the answer list, and found it
    EXPECT_EQ(fileLines("W2.Dat").size(), 2u);
    EXPECT_EQ(fileLines("Words.Dat").back(), "ЛАДНО, БЫВАЕТ.^");
}

TEST_F(LearningTest, AnswerToAKnownBotLineBecomesItsReplyAndTheLineMovesToTheEnd)
{
    words({ "HEADER", "КАК ТЕБЯ ЗОВУТ?^", "ДРУГАЯ.^д;" });
    stock("W1.Dat", { "Как тебя зовут?" });
    say("и кто ты?");
    EXPECT_EQ(bot(), "Как тебя зовут?");
    say("меня зовут Саша");
    EXPECT_EQ(fileLines("W1.Dat").size(), 1u); // personal: no fallback line stored
    EXPECT_EQ(fileLines("W2.Dat").size(), 1u);
    EXPECT_EQ(fileLines("Words.Dat"),
        (std::vector<std::string> {
            "HEADER", "ДРУГАЯ.^д;", "МЕНЯ ЗОВУТ САША.^", "КАК ТЕБЯ ЗОВУТ?^Меня зовут Саша.;" }));
    // The rearranged base answers from the new places: the extended phrase now has a reply.
    say("как тебя зовут?");
    EXPECT_EQ(bot(), "Меня зовут Саша.");
    say("другая.");
    EXPECT_EQ(bot(), "д");
    // Typed again: the phrase exists, nothing is added.
    say("Меня зовут Саша.");
    EXPECT_EQ(fileLines("Words.Dat").size(), 4u);
}

TEST_F(LearningTest, ALineThatRepeatsTheBotBecomesItsOwnReply)
{
    say("что-то новое");
    say("запасной ответ"); // the bot said "Запасной ответ." and the new phrase is that very line
    EXPECT_EQ(fileLines("Words.Dat").back(), "ЗАПАСНОЙ ОТВЕТ.^Запасной ответ.;");
    EXPECT_EQ(fileLines("W2.Dat").size(), 1u); // already in W2
}

TEST_F(LearningTest, AMovedPhraseTakesItsBranchLinesAlong)
{
    words({ "HEADER", "ТЫ ГДЕ?^", "_ДОМА.^Хорошо.;", "__ДА.^Ясно.;", "ДРУГАЯ.^д;" });
    stock("W1.Dat", { "Ты где?" });
    say("ты где-то тут?");
    say("я в городе");
    EXPECT_EQ(fileLines("Words.Dat"),
        (std::vector<std::string> { "HEADER", "ДРУГАЯ.^д;", "Я В ГОРОДЕ.^", "ТЫ ГДЕ?^Я в городе.;",
            "_ДОМА.^Хорошо.;", "__ДА.^Ясно.;" }));
}

TEST_F(LearningTest, ExtendingKeepsTheExitMarkLastAndNeverCutsALongLine)
{
    const std::string longReply(5000, 'z');
    words({ "HEADER", "ПОКА.^Пока!;@" });
    dir.write("Base/Words.Dat", dir.read("Base/Words.Dat") + cp("ДЛИННАЯ.^") + longReply + ";\r\n");
    stock("W2.Dat", { "Пока." });
    say("ну всё, я пошёл"); // the fallback "Пока." is a phrase of the base
    say("счастливо тебе");
    auto lines = fileLines("Words.Dat");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.at(1), "ДЛИННАЯ.^" + longReply + ";"); // 5010 characters kept whole
    EXPECT_EQ(lines.back(), "ПОКА.^Пока!;Счастливо тебе.;@");
}

TEST_F(LearningTest, LinesWithReservedCharactersTeachNothing)
{
    ASSERT_NO_FATAL_FAILURE(botSaid("Я люблю музыку."));
    const std::string before = dir.read("Base/Words.Dat");
    say("_новая ветка^ответ;@");
    EXPECT_EQ(bot(), "Запасной ответ.");
    EXPECT_EQ(dir.read("Base/Words.Dat"), before);
    EXPECT_EQ(fileLines("W2.Dat").size(), 1u);
}

TEST_F(LearningTest, PlainTextBaseIsRewrittenAsRtfAndReadsBackTheSame)
{
    words({ "HEADER", "ЕСТЬ.^Есть!;" });
    ASSERT_NO_FATAL_FAILURE(botSaid("Что нового?"));
    say("ничего особенного");
    EXPECT_TRUE(text::isRtf(dir.read("Base/Words.Dat")));
    EXPECT_EQ(fileLines("Words.Dat"),
        (std::vector<std::string> { "HEADER", "ЕСТЬ.^Есть!;", "НИЧЕГО ОСОБЕННОГО.^" }));
}

// A stock list edited by hand that ends in a blank line: the learned line takes the blank's
// place, and an empty line inside a list is never drawn while the list has another line.
TEST_F(LearningTest, AnEmptyLastLineIsReplacedAndNoEmptyLineIsDrawn)
{
    dir.write("Base/W2.Dat", cp("Понятно.\r\n\r\n"));
    ASSERT_NO_FATAL_FAILURE(botSaid("Я люблю музыку."));
    say("вторая строка тут");
    EXPECT_EQ(fileLines("W2.Dat"), (std::vector<std::string> { "Понятно.", "Вторая строка тут." }));

    dir.write("Base/W2.Dat", cp("Понятно.\r\n\r\nВторая.\r\n\r\n"));
    random.bounds.clear();
    random.next({ 0, 1, 1, 1 }); // r; the empty line; then the second of the two others; no remark
    say("что-нибудь ещё");
    EXPECT_EQ(bot(), "Вторая.");
    EXPECT_EQ(random.bounds, (std::vector<int> { 6, 3, 2, 3 })); // drawn again over the two filled lines
    // Only empty lines: the empty text, as for an empty list.
    dir.write("Base/W2.Dat", "\r\n\r\n\r\n");
    say("совсем новое");
    EXPECT_EQ(bot(), "");
}

TEST_F(LearningTest, MissingAnswerListStopsTheTurnAtItsLoad)
{
    std::filesystem::remove(dir.path() / "Base/W2.Dat");
    EXPECT_THROW(say("что-нибудь новое"), PlatformError);
    EXPECT_EQ(host.botLines().size(), 0u);
}

} // namespace
} // namespace kvelar::test
