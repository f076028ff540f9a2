// Reply search over Words.Dat: long lines, whole keys, word sequences, branch lines, the reply
// choice with its delayed part and the exit mark.

#include "dialogue_fixture.h"
#include "phrase_grammar.h"
#include "phrase_search.h"
#include "word_lists.h"

#include <random>

namespace kvelar::test {
namespace {

TEST(FragmentScan, FollowsTheSingleForwardWalk)
{
    struct Case {
        const char* fragment;
        const char* line;
        bool found;
    };
    const Case cases[] = {
        { "ДУРА", "ДДУРА", false }, // the breaking character is not compared again
        { "ДУРА", "Ты дура.", true }, // the line is upper-cased, the fragment is not
        { "ДУРА", "ДУР", false }, // the line ends first
        { " ТРУС.", "Ты трус.", true },
        { " ТРУС.", "Трус.", false },
        { "ABA", "ABABA", true },
        { "AAB", "AAAB", false },
        { "ключ", "ключ", false }, // a lower-case fragment never matches
        { "", "что угодно", false }, // an empty fragment is never found
        { "ЁЛКИ", "ёлки", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fragment) + " in " + c.line);
        EXPECT_EQ(fragmentFound(cp(c.fragment), cp(c.line)), c.found);
    }
}

TEST(WordLists, HoldTheirEntriesUpperCasedAndNonEmpty)
{
    EXPECT_EQ(cenzuraList().size(), 99u);
    EXPECT_EQ(filterNrList().size(), 100u);
    EXPECT_EQ(u(cenzuraList().front()), " ЛОХ");
    EXPECT_EQ(u(cenzuraList().at(66)), "Я СОТРУ");
    EXPECT_EQ(u(filterNrList().at(88)), "ШЕРСТ");
    for (const auto* list : { &cenzuraList(), &filterNrList() }) {
        for (const auto& entry : *list) {
            EXPECT_FALSE(entry.empty());
            EXPECT_EQ(cp1251::upper(entry), entry) << u(entry);
        }
    }
    EXPECT_EQ(firstFoundEntry(filterNrList(), cp("Меня зовут Саша.")), 18); // "ЗОВУТ" comes first
}

// The censorship check both ways: abuse is caught, ordinary words that hold a stem or a short
// abusive word are not.
TEST(WordLists, AbuseIsCaughtAndOrdinaryWordsAreNot)
{
    struct Case {
        const char* line;
        bool abusive;
    };
    const Case cases[] = {
        { "Ты дура.", true },
        { "Ну ты и дурак!", true },
        { "Какой же ты подлец.", true },
        { "Это подлый поступок.", true },
        { "Ну ты и чмо.", true },
        { "Опять бля, сломалось.", true },
        { "Иди на хуй!", true },
        { "Ты трус.", true },
        { "Эта процедура дура.", true }, // the ordinary word does not hide the abuse after it
        { "Подлинный подлец.", true },
        { "Он сказал: ты лох.", true },
        { "Два рубля.", false },
        { "Я вижу корабля нос.", false },
        { "Острая сабля.", false },
        { "Подстрахуй меня.", false },
        { "Страхуй, пожалуйста!", false },
        { "Процедура прошла хорошо.", false },
        { "Все процедуры закончились.", false },
        { "Подлинный документ.", false },
        { "Надо подлечиться.", false },
        { "Подлодка всплыла.", false },
        { "Чмоки тебе!", false },
        { "У меня лохматый пёс.", false },
        { "Хамелеон сменил цвет.", false },
        { "Урожай уродился.", false },
        { "Я сел подле тебя.", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const int entry = abusiveEntry(cp(c.line));
        EXPECT_EQ(entry >= 0, c.abusive)
            << (entry >= 0 ? u(cenzuraList()[static_cast<std::size_t>(entry)]) : "");
    }
}

using SearchTest = DialogueTest;

TEST_F(SearchTest, WholeKeyAndWordSequencePasses)
{
    words({ "HEADER", "ПРИВЕТ^Привет!;", "КАК ДЕЛА.^Нормально.;", "КЛЮЧ.^", "РАЗДЕЛИТЕЛЬ^ок;" });
    struct Case {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        { "Ну привет, как жизнь?", "Привет!" }, { "Как дела.", "Нормально." },
        { "Ну как твои дела.", "Нормально." },
        { "Дела как.", "Запасной ответ." }, // words out of order: fallback
        { "Как дела?", "Ответ на вопрос." }, // the last word is "ДЕЛА." with its full stop
        { "Ключ.", "Запасной ответ." }, // a phrase without replies never answers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        say(c.line);
        EXPECT_EQ(bot(), c.reply);
        say("разделитель"); // keeps turns from counting as repetitions
    }
}

TEST_F(SearchTest, EarlierLineWinsAndWholeKeysBeatWordSequences)
{
    words({ "HEADER", "А Б.^по словам;", "ОДНО^первый;", "ОДНО^второй;", "А Б.^целиком;" });
    say("А тут одно");
    EXPECT_EQ(bot(), "первый");
    EXPECT_EQ(dialogue.answerLine(), 2);
    say("А Б.");
    EXPECT_EQ(bot(), "по словам"); // line 1 matches as a whole key too and comes first
    words({ "HEADER", "А В.^по словам;", "НУ В.^целиком;" });
    say("А ну в."); // line 1 matches word by word, line 2 as a whole key
    EXPECT_EQ(bot(), "целиком");
    say("А да в.");
    EXPECT_EQ(bot(), "по словам");
}

TEST_F(SearchTest, ReplyChoiceDrawsEachReplyAndItsDelayedPart)
{
    words({ "HEADER", "ВЫБОР^А;Б|потом Б;В;" });
    const char* expected[][2] = { { "А", "" }, { "Б", "потом Б" }, { "В", "" } };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        random.next({ 1, k }); // long-line draw r = 2, then reply k + 1
        say(k % 2 ? "выбор" : "Выбор!");
        EXPECT_EQ(random.bounds.at(1), 3);
        EXPECT_EQ(bot(), expected[k][0]);
        EXPECT_EQ(u(dialogue.delayedReply()), expected[k][1]);
        random.bounds.clear();
        random.script.clear();
    }
}

TEST_F(SearchTest, LongLinesGetAStockAnswerOnFourDrawsOfSix)
{
    words({ "HEADER", "ДЛИН^из базы;" });
    const std::string longLine = "длин" + std::string(105, 'x'); // with a digit and '.': 111
    for (int r = 1; r <= 6; ++r) {
        SCOPED_TRACE(r);
        random.script = { r - 1 };
        dialogue.speak(cp(longLine + std::to_string(r)));
        const bool stock = r != 2 && r != 6;
        EXPECT_TRUE(bot().starts_with(stock ? "Длинно пишешь." : "из базы")) << bot();
    }
    random.script = { 0 };
    say("длин" + std::string(104, 'y')); // 109 characters after normalisation: always searched
    EXPECT_TRUE(bot().starts_with("из базы")) << bot();
    random.script = { 0 };
    say("длин" + std::string(105, 'z')); // exactly 110: a long line
    EXPECT_TRUE(bot().starts_with("Длинно пишешь.")) << bot();
}

TEST_F(SearchTest, BranchLinesContinueTheAnsweredLine)
{
    words({ "HEADER", "ПРИВЕТ.^Привет!;", "_ХОРОШО.^Рад за тебя.;", "_ПЛОХО.^Жаль.;", "__ХОРОШО.^Глубже.;",
        "ХОРОШО.^Главная.;" });
    say("Привет.");
    EXPECT_EQ(dialogue.branchDepth(), 1);
    EXPECT_EQ(dialogue.answerLine(), 1);
    say("Хорошо.");
    EXPECT_EQ(bot(), "Рад за тебя.");
    EXPECT_EQ(dialogue.branchDepth(), 2);
    EXPECT_EQ(dialogue.answerLine(), 2);
    EXPECT_FALSE(host.enabled(TimerId::T9)); // remark flag 0
    say("Плохо."); // depth 2: "_ПЛОХО." is skipped, the block ends
    EXPECT_EQ(dialogue.branchDepth(), 0);
    EXPECT_EQ(dialogue.answerLine(), 5);
    EXPECT_EQ(bot(), "Запасной ответ.");
    say("Хорошо."); // ordinary passes: the main line wins
    EXPECT_EQ(bot(), "Главная.");
}

TEST_F(SearchTest, BranchScanSkipsDeeperAndShallowerLinesToTheEndOfTheBlock)
{
    words({ "HEADER", "А.^а;", "_Б.^б;", "__В.^в;", "_Г.^г;", "__Д.^д;" });
    say("А.");
    say("Б.");
    EXPECT_EQ(bot(), "б");
    say("Д."); // depth 2: "_Г." is skipped and "__Д." answers, though it is not a child of "_Б."
    EXPECT_EQ(bot(), "д");
    EXPECT_EQ(dialogue.branchDepth(), 3);
}

TEST_F(SearchTest, BranchScanFromTheLastLineEndsAtOnce)
{
    words({ "HEADER", "Б.^б;", "А.^а;" });
    say("А.");
    EXPECT_EQ(dialogue.answerLine(), 2);
    say("Б.");
    EXPECT_EQ(bot(), "б");
    EXPECT_EQ(dialogue.branchDepth(), 1);
}

TEST_F(SearchTest, ExitMarkArmsTheClosingAnimationOnlyFromMainLines)
{
    words({ "HEADER", "ПОКА.^Пока!;@", "_ПОКА.^И тебе.;@", "ЗДРАВСТВУЙ.^Здравствуй!;" });
    say("Пока.");
    EXPECT_TRUE(host.enabled(TimerId::T4));
    host.timers[TimerId::T4] = false;
    say("Ну пока.");
    EXPECT_EQ(bot(), "И тебе.");
    EXPECT_FALSE(host.enabled(TimerId::T4)); // a branch line's '@' is no exit mark
    host.timers[TimerId::T4] = true;
    say("Здравствуй.");
    EXPECT_FALSE(host.enabled(TimerId::T4)); // an answer without the mark disarms it
}

TEST_F(SearchTest, LinesWithoutRepliesNeverAnswer)
{
    words({ "HEADER", "КЛЮЧ.^", "КЛЮЧ.", "КЛЮЧ.^текст без точки с запятой", "^пустой ключ;", "" });
    say("ключ.");
    EXPECT_EQ(bot(), "Запасной ответ.");
}

TEST_F(SearchTest, AFileChangedOnDiskIsSeenAtItsNextUse)
{
    words({ "HEADER", "СЛОВО^первый;" });
    say("слово");
    EXPECT_EQ(bot(), "первый");
    words({ "HEADER", "СЛОВО^второй;" }); // same size, written at once
    say("слово же");
    EXPECT_EQ(bot(), "второй");
}

// The fragment scan as the rules state it, written apart from the engine's code: the position just
// after the character that completed the fragment, or npos.
std::size_t referenceScan(std::string_view fragment, std::string_view line, std::size_t from)
{
    if (fragment.empty())
        return std::string_view::npos;
    std::size_t matched = 0;
    for (std::size_t i = from; i < line.size(); ++i) {
        matched = cp1251::upper(line[i]) == fragment[matched] ? matched + 1 : 0;
        if (matched == fragment.size())
            return i + 1;
    }
    return std::string_view::npos;
}

// The passes written out plainly, without the character summary that rules lines out early.
int plainWholeKey(const Lines& lines, std::string_view line)
{
    for (int i = 1; i < countLines(lines); ++i) {
        const auto text = readLine(lines, i);
        if (phrase::answers(text) && referenceScan(*phrase::key(text), line, 0) != std::string_view::npos)
            return i;
    }
    return -1;
}

int plainWordSequence(const Lines& lines, std::string_view line)
{
    for (int i = 1; i < countLines(lines); ++i) {
        const auto text = readLine(lines, i);
        if (!phrase::answers(text))
            continue;
        const auto key = *phrase::key(text);
        std::size_t start = 0, pos = 0;
        bool all = !key.empty();
        while (all && start < key.size()) {
            std::size_t end = start + 1;
            while (end < key.size() && key[end] != ' ')
                ++end;
            // Each word from the character after the one that completed the previous word.
            pos = referenceScan(key.substr(start, end - start), line, pos);
            all = pos != std::string_view::npos;
            start = end + 1;
        }
        if (all)
            return i;
    }
    return -1;
}

TEST(PhraseSearchCache, EachWordIsLookedForAfterThePreviousOne)
{
    const auto base = std::make_shared<const Lines>(Lines { "HEADER", cp("ПРИВЕТ ТЕБЕ.^Здравствуй.;") });
    PhraseSearch search;
    EXPECT_EQ(search.wordSequence(base, cp("Привет тебе.")), 1);
    EXPECT_EQ(search.wordSequence(base, cp("Привет, ну и тебе.")), 1);
    EXPECT_EQ(search.wordSequence(base, cp("Приветебе.")), -1); // ТЕБЕ. would need the Т of ПРИВЕТ again
    EXPECT_EQ(search.wholeKey(base, cp("Приветебе.")), -1);
}

TEST(PhraseSearchCache, AgreesWithThePlainPassesOnRandomBases)
{
    std::mt19937 gen(7);
    const std::string keyChars = cp("АБВ аб.?Ё_");
    const std::string lineChars = cp("АБВабвё .?!");
    auto pick = [&](const std::string& from, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += from[gen() % from.size()];
        return s;
    };
    PhraseSearch search;
    int wholeHits = 0, wordHits = 0;
    for (int round = 0; round < 50; ++round) {
        auto base = std::make_shared<Lines>(Lines { "HEADER" });
        for (int i = 0; i < 60; ++i) {
            std::string line = pick(keyChars, 1 + static_cast<int>(gen() % 5));
            const int form = static_cast<int>(gen() % 6);
            if (form > 0)
                line += '^';
            if (form > 1)
                line += pick(lineChars, static_cast<int>(gen() % 3)) + ";";
            if (form == 5)
                line += '@';
            base->push_back(std::move(line));
        }
        const std::shared_ptr<const Lines> snapshot = base;
        for (int q = 0; q < 20; ++q) {
            const std::string line = pick(lineChars, static_cast<int>(gen() % 12));
            SCOPED_TRACE(u(line));
            const int whole = plainWholeKey(*snapshot, line);
            const int words = plainWordSequence(*snapshot, line);
            ASSERT_EQ(search.wholeKey(snapshot, line), whole);
            ASSERT_EQ(search.wordSequence(snapshot, line), words);
            wholeHits += whole > 0;
            wordHits += words > 0 && words != whole;
        }
    }
    // The random cases do reach both kinds of answer, not only "nothing found".
    EXPECT_GT(wholeHits, 100);
    EXPECT_GT(wordHits, 20);
}

TEST(PhraseSearchCache, SeesAChangedSnapshot)
{
    PhraseSearch search;
    auto a = std::make_shared<const Lines>(Lines { "H", cp("СТАРЫЙ^да;") });
    EXPECT_EQ(search.wholeKey(a, cp("старый")), 1);
    auto b = std::make_shared<const Lines>(Lines { "H", cp("НОВЫЙ^да;") });
    EXPECT_EQ(search.wholeKey(b, cp("старый")), -1);
    EXPECT_EQ(search.wordSequence(b, cp("Новый")), 1);
}

} // namespace
} // namespace kvelar::test
