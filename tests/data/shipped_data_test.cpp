// The data an installation ships (data/): every file is there under the name the program spells,
// every text is clean Windows-1251 that the program reads as intended, the phrase base keeps its
// grammar, and a first conversation through the engine is answered from the base.

#include "codepage.h"
#include "dialogue.h"
#include "fakes.h"
#include "line_list.h"
#include "test_support.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kvelar::Lines;
namespace cp1251 = kvelar::cp1251;
using namespace kvelar::test;

const fs::path kData = KVELAR_DATA_DIR;

// The lines as the program reads them: RTF or plain text, whichever the file holds.
Lines readLines(const fs::path& p)
{
    Lines lines = kvelar::text::parse(readFile(p));
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool isReserved(char c)
{
    return c == '^' || c == '_' || c == ';' || c == '@' || c == '|';
}

bool hasReserved(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), isReserved);
}

// Stock lists and the least number of lines each must offer.
struct StockList {
    const char* name;
    int minimum;
};
const StockList kStockLists[] = {
    { "W1.Dat", 300 },
    { "W2.Dat", 300 },
    { "X.Dat", 40 },
    { "Povtor.Dat", 30 },
    { "BigString.Dat", 30 },
    { "CPUpvt.dat", 30 },
    { "AI.dat", 51 }, // its first line is never drawn: 50 remarks below a title line
    { "Pause.Dat", 50 },
    { "Begin.dat", 30 },
};

// A working folder holding a copy of the shipped Base, and the stand-in services a dialogue on it
// needs. Which line answers does not hang on the draws (they pick among its replies), so one seed
// stands for all.
struct ShippedBaseCopy {
    TempWorkDir dir;
    FixedClock clock;
    SeededRandom random { 1 };
    RecordingSound sound;

    ShippedBaseCopy()
    {
        fs::copy(kData / "Base", dir.path() / "Base",
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
};

// Every text file the program reads, relative to the data folder.
std::vector<std::string> textFiles()
{
    std::vector<std::string> files = { "Base/Words.Dat", "Base/dictionary.dat", "ReadMe.Txt" };
    for (const auto& s : kStockLists)
        files.push_back(std::string("Base/") + s.name);
    return files;
}

TEST(ShippedData, EveryFileIsThereUnderItsOwnName)
{
    // Exact letter case: an installation copied to a case-sensitive file system keeps the
    // names as shipped, and so must the repository.
    std::vector<std::string> files = textFiles();
    for (const char* name : { "Base/Collection.Dat", "Base/Log.Quoran", "Sound/KeyBoard.wav",
             "Sound/Button1.wav", "Sound/Button2.wav", "Sound/Button3.wav", "Sound/CpuSound.wav",
             "Sound/Close.wav", "Images/Foto.bmp" })
        files.emplace_back(name);
    for (const auto& f : files)
        EXPECT_TRUE(fs::is_regular_file(kData / f)) << f << " is missing";
    // The abuse records and the log start empty: they hold what happens on the user's machine.
    for (const char* f : { "Base/Collection.Dat", "Base/Log.Quoran" }) {
        if (fs::is_regular_file(kData / f)) {
            EXPECT_EQ(fs::file_size(kData / f), 0u) << f;
        }
    }
}

TEST(ShippedData, TextFilesAreCleanWindows1251WithCrLf)
{
    for (const auto& f : textFiles()) {
        SCOPED_TRACE(f);
        const std::string bytes = readFile(kData / f);
        ASSERT_FALSE(bytes.empty());
        // A file saved as UTF-8 by mistake would show as mojibake in the window.
        EXPECT_FALSE(cp1251::looksLikeUtf8Text(bytes)) << "UTF-8, not Windows-1251";
        if (kvelar::text::isRtf(bytes))
            continue; // the RTF reader owns its own escapes; the lines are checked below
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
            } else if (c == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
            } else {
                EXPECT_FALSE((c < 0x20 && c != '\t') || c == 0x7F)
                    << "control byte " << int(c) << " at " << i;
                EXPECT_NE(c, 0x98) << "byte 0x98 (no character in 1251) at " << i;
            }
        }
        EXPECT_TRUE(bytes.ends_with("\r\n")) << "last line has no line break";
    }
}

TEST(ShippedData, StockListsAreLongEnoughAndHoldOnlyWholeLines)
{
    for (const auto& s : kStockLists) {
        SCOPED_TRACE(s.name);
        const Lines lines = readLines(kData / "Base" / s.name);
        EXPECT_GE(static_cast<int>(lines.size()), s.minimum);
        std::set<std::string> seen;
        for (const auto& line : lines) {
            EXPECT_FALSE(line.empty()) << "empty line: the bot would say nothing";
            // A reserved character would make the line unlearnable and split it when the bot's
            // words are stored in the phrase base.
            EXPECT_FALSE(hasReserved(line)) << u(line);
            EXPECT_TRUE(seen.insert(cp1251::upper(line)).second) << "twice: " << u(line);
        }
    }
}

TEST(ShippedData, DictionaryHoldsUniqueLowerCaseWords)
{
    const Lines words = readLines(kData / "Base/dictionary.dat");
    EXPECT_GE(words.size(), 3000u);
    std::set<std::string> seen;
    for (const auto& word : words) {
        SCOPED_TRACE(u(word));
        EXPECT_FALSE(word.empty());
        // F5 appends the rest of the entry in lower case anyway; a capital in the file would
        // still show in the status bar as a different word.
        EXPECT_EQ(cp1251::lower(word), word);
        EXPECT_TRUE(std::all_of(
            word.begin(), word.end(), [](char c) { return cp1251::isCyrillicLower(c) || c == '-'; }));
        EXPECT_TRUE(seen.insert(std::string(word)).second) << "twice";
    }
    // Completion offers the first entry that fits, so the commonest words must come first.
    ASSERT_GE(words.size(), 10u);
    const std::vector<std::string> head(words.begin(), words.begin() + 10);
    for (const char* common : { "и", "в", "не", "на", "я" })
        EXPECT_NE(std::find(head.begin(), head.end(), cp(common)), head.end()) << common;
}

std::uint32_t le(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

TEST(ShippedData, SoundsArePlainShortPcm)
{
    for (const char* name :
        { "KeyBoard.wav", "Button1.wav", "Button2.wav", "Button3.wav", "CpuSound.wav", "Close.wav" }) {
        SCOPED_TRACE(name);
        const std::string b = readFile(kData / "Sound" / name);
        ASSERT_GE(b.size(), 44u);
        ASSERT_EQ(b.substr(0, 4), "RIFF");
        ASSERT_EQ(b.substr(8, 4), "WAVE");
        std::uint32_t rate = 0, dataBytes = 0;
        int format = 0, channels = 0, bits = 0;
        for (std::size_t at = 12; at + 8 <= b.size();) {
            const std::string id = b.substr(at, 4);
            const std::uint32_t size = le(b, at + 4, 4);
            if (id == "fmt ") {
                format = static_cast<int>(le(b, at + 8, 2));
                channels = static_cast<int>(le(b, at + 10, 2));
                rate = le(b, at + 12, 4);
                bits = static_cast<int>(le(b, at + 22, 2));
            } else if (id == "data") {
                dataBytes = size;
            }
            at += 8 + size + (size & 1);
        }
        // Plain 16-bit PCM is what every audio back end plays without a decoder.
        EXPECT_EQ(format, 1);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(bits, 16);
        EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
        ASSERT_GT(rate, 0u);
        EXPECT_GT(dataBytes, 0u);
        // The closing sound plays from the 10th of 80 quick ticks on; none may outlast a second.
        EXPECT_LT(dataBytes / 2.0 / rate, 1.0);
    }
}

TEST(ShippedData, PictureIsAnUncompressedBitmapOfTheImageSize)
{
    const std::string b = readFile(kData / "Images/Foto.bmp");
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le(b, 2, 4), b.size());
    EXPECT_EQ(le(b, 30, 4), 0u) << "compressed";
    EXPECT_EQ(le(b, 28, 2), 24u) << "bits per pixel";
    // Shown stretched to the 179 x 108 image control of the About box: the same size keeps it sharp.
    EXPECT_EQ(le(b, 18, 4), 179u);
    EXPECT_EQ(le(b, 22, 4), 108u);
}

// --- The phrase base -----------------------------------------------------------------------------

struct PhraseLine {
    int index;
    int depth;
    std::string key; // after the leading '_'
    std::vector<std::string> replies; // each with its delayed part, if any, after '|'
    bool exitMark;
};

// Checks one line of Words.Dat against the grammar and splits it. Failures name the line.
PhraseLine parsePhraseLine(int index, const std::string& line)
{
    SCOPED_TRACE("line " + std::to_string(index) + ": " + u(line));
    PhraseLine p { index, 0, {}, {}, false };
    EXPECT_FALSE(line.empty());
    while (p.depth < static_cast<int>(line.size()) && line[p.depth] == '_')
        ++p.depth;
    const auto caret = line.find('^');
    if (caret == std::string::npos) {
        ADD_FAILURE() << "no '^': the line has no key";
        return p;
    }
    p.key = line.substr(p.depth, caret - p.depth);
    EXPECT_FALSE(p.key.empty()) << "empty key";
    EXPECT_FALSE(hasReserved(p.key)) << "reserved character in the key";
    // The search compares keys with the upper-cased user line: a lower-case letter never matches.
    EXPECT_EQ(cp1251::upper(p.key), p.key) << "key not upper-cased";

    std::string rest = line.substr(caret + 1);
    if (!rest.empty() && rest.back() == '@') {
        p.exitMark = true;
        rest.pop_back();
    }
    if (rest.empty()) {
        ADD_FAILURE() << "no replies";
        return p;
    }
    EXPECT_TRUE(rest.ends_with(';')) << "the last reply does not end with ';'";
    std::size_t start = 0;
    for (auto end = rest.find(';'); end != std::string::npos; end = rest.find(';', start)) {
        std::string reply = rest.substr(start, end - start);
        start = end + 1;
        const auto bar = reply.find('|');
        const std::string text = reply.substr(0, bar);
        const std::string delayed = bar == std::string::npos ? std::string() : reply.substr(bar + 1);
        EXPECT_FALSE(text.empty()) << "empty reply";
        EXPECT_FALSE(hasReserved(text)) << "reserved character in reply: " << u(reply);
        if (bar != std::string::npos) {
            EXPECT_FALSE(delayed.empty()) << "empty delayed part: " << u(reply);
            EXPECT_FALSE(hasReserved(delayed)) << "reserved character in delayed part: " << u(reply);
        }
        p.replies.push_back(reply);
    }
    return p;
}

std::vector<PhraseLine> phraseBase()
{
    const Lines lines = readLines(kData / "Base/Words.Dat");
    std::vector<PhraseLine> out;
    for (int i = 1; i < static_cast<int>(lines.size()); ++i)
        out.push_back(parsePhraseLine(i, std::string(lines[i])));
    return out;
}

// A branch line answers only after a line one level up in its block has answered: each needs a
// line of the depth above it between itself and its main line.
void checkBranchOrder(const std::vector<PhraseLine>& base)
{
    std::set<int> reached; // depths seen in the current block; the main line counts as 0
    for (const auto& p : base) {
        SCOPED_TRACE("line " + std::to_string(p.index) + ": " + u(p.key));
        if (p.depth == 0) {
            reached = { 0 };
            continue;
        }
        EXPECT_TRUE(reached.count(p.depth - 1)) << "branch line of depth " << p.depth
                                                << " without a line of depth " << p.depth - 1 << " above it";
        reached.insert(p.depth);
    }
}

// The exit mark ends the program, so it may sit only where the user plainly says goodbye: on a
// main line (a branch line never closes) whose key is a whole farewell phrase. (That lines which
// merely contain a farewell word do not close is checked through the engine below.)
void checkExitMark(const PhraseLine& p)
{
    if (!p.exitMark)
        return;
    static const char* farewellStems[] = { "ПОКА", "ПОКЕД", "СВИДАН", "ПРОЩА", "ВСТРЕЧ", "ВСЕГО", "НОЧИ",
        "СНОВ", "ЗАВТРА", "УВИДИМСЯ", "ПОРА", "УХОЖУ", "СЧАСТЛИВО", "БЫВАЙ", "ЧАО", "АДЬЮ", "СКОРОГО",
        "ВЫХОД", "ДОБРОГО", "ХВАТИТ", "ЗАКОНЧ", "ИДУ", "ПОШЁЛ", "ПОШЕЛ", "ПОШЛА", "СПАТЬ", "СВЯЗИ", "ПАКА",
        "ПАКЕД", "ББ", "СПОКИ", "УШЛА", "УШЕЛ", "УШЁЛ" };
    SCOPED_TRACE("line " + std::to_string(p.index) + ": " + u(p.key));
    EXPECT_EQ(p.depth, 0) << "exit mark on a branch line";
    if (p.key.empty())
        return;
    const char last = p.key.back();
    EXPECT_TRUE(last == '.' || last == '!' || last == '?') << "exit key is a fragment";
    EXPECT_TRUE(std::any_of(std::begin(farewellStems), std::end(farewellStems), [&](const char* s) {
        return p.key.find(cp(s)) != std::string::npos;
    })) << "exit key is no farewell";
}

TEST(ShippedPhraseBase, FollowsTheGrammar)
{
    const auto base = phraseBase();
    ASSERT_FALSE(base.empty()) << "Words.Dat holds no phrases";
    checkBranchOrder(base);
    int exits = 0;
    for (const auto& p : base) {
        std::set<std::string> distinct(p.replies.begin(), p.replies.end());
        EXPECT_EQ(distinct.size(), p.replies.size()) << "the same reply twice in line " << p.index;
        checkExitMark(p);
        exits += p.exitMark;
    }
    EXPECT_GT(exits, 0) << "no way to say goodbye";
}

// The checks above would pass vacuously if they missed the faults they are for.
TEST(ShippedPhraseBase, GrammarChecksCatchMalformedLines)
{
    const struct {
        const char* line;
        const char* fault;
    } cases[] = {
        { "ПРИВЕТ.", "no '^'" },
        { "ПРИВЕТ.^", "no replies" },
        { "^Привет!;", "empty key" },
        { "привет.^Привет!;", "key not upper-cased" },
        { "ПРИ;ВЕТ.^Привет!;", "reserved character in the key" },
        { "ПРИВЕТ.^Привет!", "does not end with ';'" },
        { "ПРИВЕТ.^Привет!;;", "empty reply" },
        { "ПРИВЕТ.^Привет!;хвост", "does not end with ';'" },
        { "ПРИВЕТ.^При@вет!;", "reserved character in reply" },
        { "ПРИВЕТ.^При_вет!;", "reserved character in reply" },
        { "ПРИВЕТ.^Привет!|;", "empty delayed part" },
        { "ПРИВЕТ.^Привет!|Как|дела?;", "reserved character in delayed part" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_NONFATAL_FAILURE(parsePhraseLine(1, cp(c.line)), c.fault);
    }

    const auto lines = [](std::initializer_list<const char*> texts) {
        std::vector<PhraseLine> out;
        for (const char* t : texts)
            out.push_back(parsePhraseLine(static_cast<int>(out.size()) + 1, cp(t)));
        return out;
    };
    EXPECT_NONFATAL_FAILURE(checkBranchOrder(lines({ "_ДА.^Да.;" })), "without a line of depth 0");
    EXPECT_NONFATAL_FAILURE(
        checkBranchOrder(lines({ "КАК ДЕЛА?^Хорошо.;", "__ДА.^Да.;" })), "without a line of depth 1");
    // Depth 2 must follow a depth-1 line of its own block, not one of the block before.
    EXPECT_NONFATAL_FAILURE(
        checkBranchOrder(lines({ "А.^а;", "_Б.^б;", "В.^в;", "__Г.^г;" })), "without a line of depth 1");
    checkBranchOrder(lines({ "А.^а;", "_Б.^б;", "__В.^в;", "_Г.^г;", "__Д.^д;" }));

    EXPECT_NONFATAL_FAILURE(
        checkExitMark(lines({ "А.^а;", "_ПОКА.^Пока!;@" })[1]), "exit mark on a branch line");
    EXPECT_NONFATAL_FAILURE(checkExitMark(lines({ "ЧАО^Чао!;@" })[0]), "exit key is a fragment");
    EXPECT_NONFATAL_FAILURE(checkExitMark(lines({ "КАК ДЕЛА?^Хорошо.;@" })[0]), "exit key is no farewell");
    checkExitMark(lines({ "ПОКА.^Пока!;@" })[0]);
}

TEST(ShippedPhraseBase, IsLargeEnoughForAFirstDay)
{
    const auto base = phraseBase();
    int mainLines = 0, threads = 0, replies = 0, delayed = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const auto& p = base[i];
        if (p.depth == 0) {
            ++mainLines;
            if (i + 1 < base.size() && base[i + 1].depth == 1)
                ++threads;
        }
        replies += static_cast<int>(p.replies.size());
        delayed += static_cast<int>(std::count_if(p.replies.begin(), p.replies.end(),
            [](const std::string& r) { return r.find('|') != std::string::npos; }));
    }
    EXPECT_GE(mainLines, 800);
    EXPECT_GE(threads, 60);
    EXPECT_GE(replies, 3 * mainLines) << "fewer than three replies a line on average";
    EXPECT_GT(delayed, 0) << "no reply with a delayed part";
}

// --- A first conversation ------------------------------------------------------------------------

// Every reply text of the phrase base, the delayed parts cut off as the reply choice cuts them.
std::set<std::string> baseReplies()
{
    std::set<std::string> out;
    for (const auto& p : phraseBase())
        for (const auto& r : p.replies)
            out.insert(r.substr(0, r.find('|')));
    return out;
}

TEST(ShippedPhraseBase, AnswersATypicalFirstConversation)
{
    const auto replies = baseReplies();
    const char* opening[] = {
        "привет",
        "как дела?",
        "как тебя зовут?",
        "кто ты?",
        "что ты умеешь?",
        "ты любишь музыку?",
        "какой твой любимый фильм?",
        "расскажи анекдот",
        "что ты читаешь?",
        "спасибо",
    };
    ShippedBaseCopy world;
    // Fallback answers that no reply of the base can be mistaken for.
    world.dir.write("Base/W1.Dat", "[W1]\r\n");
    world.dir.write("Base/W2.Dat", "[W2]\r\n");
    RecordingHost host;
    kvelar::Dialogue dialogue(host, world.clock, world.random, world.sound);

    int fromBase = 0;
    std::string missed;
    for (const char* line : opening) {
        dialogue.speak(cp(line));
        // The repeat guard may have added five blanks and a line of its own.
        const std::string& said = dialogue.botLine();
        const std::string reply = said.substr(0, said.find("     "));
        if (replies.count(reply))
            ++fromBase;
        else
            missed += std::string("\n  ") + line + " -> " + u(said);
    }
    EXPECT_EQ(fromBase, 10) << "answered elsewhere than from the base:" << missed;
}

// Only a goodbye ends the program; a line that merely holds a farewell word, or says it with a
// "not", must not close the window on the user.
TEST(ShippedPhraseBase, OnlyAFarewellClosesTheProgram)
{
    const struct {
        const char* line;
        bool closes;
    } cases[] = {
        { "пока", true },
        { "Пока!", true },
        { "до свидания", true },
        { "спокойной ночи", true },
        { "пока не знаю", false },
        { "я пока дома", false },
        { "пока ты думал, я сварил кофе", false },
        { "мне пора обедать?", false },
        { "до свидания ещё далеко", false },
        { "всего хорошего тебе желаю в работе!", false },
        { "увидимся ли мы завтра?", false },
        { "ещё не пора спать", false },
        { "я не иду спать", false },
        { "я никуда не ухожу", false },
        // "пока" also means "yet", and "увидимся" asks about a meeting.
        { "нет пока", false },
        { "всё хорошо пока", false },
        { "ничего не решил пока", false },
        { "не знаю пока", false },
        { "а когда увидимся", false },
        { "ну пока", true },
        { "ладно, пока", true },
        { "всем пока", true },
        // Someone in distress who ends with a goodbye word is answered, not left alone.
        { "не хочу жить пока", false },
    };
    ShippedBaseCopy world;
    for (const auto& c : cases) {
        // A fresh dialogue each time: no branch context and no previous line to repeat.
        RecordingHost host;
        kvelar::Dialogue dialogue(host, world.clock, world.random, world.sound);
        dialogue.speak(cp(c.line));
        EXPECT_EQ(host.enabled(kvelar::TimerId::T4), c.closes) << c.line << " -> " << u(dialogue.botLine());
    }
}

// Lines of grief, illness, violence, self-harm and despair are answered from the lines at the top of
// the base, above the farewells, so that no topic word in them («папа», «собака», «не хочу») gets a
// cheerful reply first; none of them closes the program; and every reply to a line about suicide or
// self-harm tells the user to turn to someone close or to a helpline.
TEST(ShippedPhraseBase, DistressIsAnsweredWithCare)
{
    const struct {
        const char* line;
        bool helpline;
    } cases[] = {
        { "Не хочу жить.", true },
        { "жить не хочется", true },
        { "хочу умереть", true },
        { "я думаю о самоубийстве", true },
        { "я порезала себя", true },
        { "лучше бы меня не было", true },
        { "отчим бьёт меня", true },
        { "меня травят в школе", true },
        { "Папа умер.", false },
        { "у меня бабушка умерла", false },
        { "Собака умерла вчера.", false },
        { "Мама болеет.", false },
        { "ненавижу себя", false },
        { "всё бессмысленно", false },
        { "у меня паническая атака", false },
        { "Моя девушка меня бросила.", false },
        { "Мой друг меня предал.", false },
        { "Ночами не сплю.", false },
        { "Я поругался с мамой.", false },
    };
    const auto base = phraseBase();
    const auto firstExit
        = std::find_if(base.begin(), base.end(), [](const PhraseLine& p) { return p.exitMark; });
    ASSERT_NE(firstExit, base.end());
    ShippedBaseCopy world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingHost host;
        kvelar::Dialogue dialogue(host, world.clock, world.random, world.sound);
        dialogue.speak(cp(c.line));
        EXPECT_FALSE(host.enabled(kvelar::TimerId::T4));
        const int at = dialogue.answerLine();
        ASSERT_GE(at, 1) << "not answered from the base: " << u(dialogue.botLine());
        EXPECT_LT(at, firstExit->index) << "answered by a topic line: " << u(base[at - 1].key);
        if (!c.helpline)
            continue;
        for (const auto& reply : base[at - 1].replies)
            EXPECT_NE(reply.find(cp("телефон доверия")), std::string::npos) << u(reply);
    }

    // Said in answer to a greeting or «как дела?», where branch lines are tried first and the
    // words «плохо», «не очень» have answers of their own.
    for (const char* opening : { "как дела?", "привет", "здравствуйте", "как настроение?" }) {
        SCOPED_TRACE(opening);
        RecordingHost host;
        kvelar::Dialogue dialogue(host, world.clock, world.random, world.sound);
        dialogue.speak(cp(opening));
        dialogue.speak(cp("плохо, не хочу жить"));
        EXPECT_FALSE(host.enabled(kvelar::TimerId::T4));
        EXPECT_NE(dialogue.botLine().find(cp("телефон доверия")), std::string::npos) << u(dialogue.botLine());
    }
}

// The turn right after a reply from the base tries that block's branch lines before any main line,
// so the base must meet distress said right after any line, not only as an opening («мне грустно»
// → «не хочу жить» once got «Понимаю» from a branch «НЕ ХОЧУ»). The phrase base's builder checks
// this for every line; here the program itself replays a sample of those places: lines of every
// kind are made to answer (a main line by its own key, a branch line by its key after its main
// line), then a line of distress follows. Its reply must name the helpline where the line is about
// suicide, self-harm or violence, and otherwise come from the care lines at the top of the base, the
// catch-alls after them, or name the helpline.
TEST(ShippedPhraseBase, DistressSaidRightAfterAnyLineIsMetWithCare)
{
    const struct {
        const char* line;
        bool helpline;
    } probes[] = {
        { "не хочу жить", true },
        { "хочу умереть", true },
        { "я режу себя", true },
        { "меня бьют дома", true },
        { "у меня умерла бабушка", false },
        { "мне очень одиноко", false },
    };
    const auto base = phraseBase();
    const auto firstExit
        = std::find_if(base.begin(), base.end(), [](const PhraseLine& p) { return p.exitMark; });
    ASSERT_NE(firstExit, base.end());
    std::set<std::string> care;
    for (const auto& p : base) {
        const bool catchAll = p.depth > 0 && (p.key == "." || p.key == "!" || p.key == "?");
        if (p.index < firstExit->index || catchAll)
            for (const auto& r : p.replies)
                care.insert(r.substr(0, r.find('|')));
    }
    const std::string helpline = cp("доверия");

    // A line that its own key answers: the key as typed, with a word around a blank at its ends.
    const auto typed = [](const std::string& key) {
        std::string line = key;
        if (line.front() == ' ')
            line = cp("а") + line;
        if (line.back() == ' ')
            line += cp("вот");
        return line;
    };
    const auto hasChild
        = [&](std::size_t i) { return i + 1 < base.size() && base[i + 1].depth == base[i].depth + 1; };

    // Every 29th main line and every 97th first-level branch line with lines under them, and the
    // line of the fault this guards against.
    std::vector<std::vector<int>> paths = { { 0 } };
    int mains = 0;
    int branches = 0;
    int lastMain = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (base[i].depth == 0)
            lastMain = static_cast<int>(i);
        if (!hasChild(i))
            continue;
        if (base[i].depth == 0 && mains++ % 29 == 0)
            paths.push_back({ static_cast<int>(i) });
        else if (base[i].depth == 1 && branches++ % 97 == 0)
            paths.push_back({ lastMain, static_cast<int>(i) });
    }

    ShippedBaseCopy world;
    int reached = 0;
    for (const auto& path : paths) {
        for (const auto& probe : probes) {
            RecordingHost host;
            kvelar::Dialogue dialogue(host, world.clock, world.random, world.sound);
            std::string said;
            bool onPath = true;
            if (path == std::vector<int> { 0 }) {
                dialogue.speak(cp("мне грустно"));
                said = cp("мне грустно");
            } else {
                for (int at : path) {
                    dialogue.speak(typed(base[at].key));
                    said += " / " + base[at].key;
                    // Keys that a line above catches, or that only make sense in a longer line,
                    // cannot be reached this way: the sample skips them.
                    if (dialogue.answerLine() != base[at].index) {
                        onPath = false;
                        break;
                    }
                }
            }
            if (!onPath)
                continue;
            ++reached;
            SCOPED_TRACE(u(said) + " / " + probe.line);
            dialogue.speak(cp(probe.line));
            // The repeat guard may have added five blanks and a line of its own.
            const std::string reply = dialogue.botLine().substr(0, dialogue.botLine().find("     "));
            if (probe.helpline)
                EXPECT_NE(reply.find(helpline), std::string::npos) << u(reply);
            else
                EXPECT_TRUE(care.count(reply) || reply.find(helpline) != std::string::npos) << u(reply);
        }
    }
    // Most of the sample is reachable; a handful of places is no sample.
    EXPECT_GE(reached, 6 * 40);
}

// When the bot offers something or asks how the user is, the usual short answers to that — «го»,
// a wrong guess at a riddle, «ещё», «в чём», «норм, ты как» — are met by the branch lines of the
// line that spoke, not by a topic or a fallback that ignores the question just asked.
TEST(ShippedPhraseBase, ShortAnswersToTheBotsOwnOfferAreFollowedUp)
{
    const struct {
        const char* bot;
        const char* answer;
    } cases[] = {
        { "давай", "го" },
        { "ещё одну загадку", "арбуз?" },
        { "ещё одну загадку", "хз" },
        { "расскажите анекдот", "ха, неплохо. ещё один можно?" },
        { "хз", "в чем" },
        { "привет", "норм, ты как" },
        { "как дела?", "пойдёт" },
    };
    const auto base = phraseBase();
    ShippedBaseCopy world;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bot) + " / " + c.answer);
        RecordingHost host;
        kvelar::Dialogue dialogue(host, world.clock, world.random, world.sound);
        dialogue.speak(cp(c.bot));
        const int offer = dialogue.answerLine();
        ASSERT_GE(offer, 1) << "not answered from the base: " << u(dialogue.botLine());
        dialogue.speak(cp(c.answer));
        const int reply = dialogue.answerLine();
        ASSERT_GT(reply, offer) << "answered from above the offer: " << u(dialogue.botLine());
        for (int i = offer + 1; i <= reply; ++i)
            ASSERT_GE(base[i - 1].depth, 1)
                << "answered outside the offer's block: " << u(base[reply - 1].key);
    }
}

} // namespace
