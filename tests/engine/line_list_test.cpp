#include "codepage.h"
#include "errors.h"
#include "files.h"
#include "line_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kvelar;

namespace {

std::string cp(const char* utf8)
{
    return cp1251::fromUtf8(utf8);
}

std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(no error)";
}

// Rewrites a file in place (same inode), the way an editor without safe saving does.
void rewriteInPlace(const std::filesystem::path& p, std::string_view bytes)
{
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(PlainText, LineBreaksOfEveryKind)
{
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\rthree\r\nfour", {"one", "two", "three", "four"}},
        {"one\r\n\r\n", {"one", ""}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR is two breaks
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::parsePlain(c.bytes), c.lines) << c.bytes;
}

TEST(PlainText, Utf8FilesAreConvertedOld1251FilesAreKept)
{
    const std::string old = cp("Привет.^Здравствуй!;\r\nПОКА.^Пока.;\r\n");
    EXPECT_EQ(text::parsePlain(old), (Lines{cp("Привет.^Здравствуй!;"), cp("ПОКА.^Пока.;")}));
    EXPECT_EQ(text::parsePlain("Привет.^Здравствуй!;\nЁж\n"), (Lines{cp("Привет.^Здравствуй!;"), cp("Ёж")}));
    EXPECT_EQ(text::parsePlain("\xEF\xBB\xBFЁж — «да»\r\n"), (Lines{cp("Ёж — «да»")}));
    // Valid UTF-8 with a character 1251 cannot hold: that character alone becomes '?'.
    EXPECT_EQ(text::parsePlain("Да 日\n"), (Lines{cp("Да ?")}));
    EXPECT_EQ(text::parse("plain"), (Lines{"plain"}));
}

TEST(LineList, CountLineAndLimits)
{
    LineList list;
    list.setLines({"a", "b", ""});
    EXPECT_EQ(list.count(), 2); // an empty last line is not counted
    EXPECT_EQ(list.line(1), "b");
    EXPECT_EQ(list.line(5), "");
    EXPECT_EQ(list.line(-1), "");
    list.setLines({"", ""});
    EXPECT_EQ(list.count(), 1);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.line(0), "");

    const std::string longLine(5000, 'x');
    list.append(longLine);
    EXPECT_EQ(list.line(0), std::string(4096, 'x'));
    EXPECT_EQ(list.fullLine(0), longLine);
}

TEST(LineList, AppendRemoveAndIndexError)
{
    LineList list;
    list.append("a");
    list.append("b");
    list.append("c");
    list.remove(1);
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
    EXPECT_EQ(messageOf([&] { list.remove(2); }), "List index out of bounds (2)");
    EXPECT_EQ(messageOf([&] { list.remove(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
}

TEST(LineList, PlainFileIsRewrittenAsRtfAndReadsBackLineForLine)
{
    test::TempWorkDir dir;
    const std::string plain = cp("Заголовок\r\nПРИВЕТ.^Привет!;Здравствуй.|Как дела?;@\r\n__ЛАДНО.^Хорошо.;\r\n"
                                 "{скобки} и \\ слеш\ttab\r\n");
    dir.write("Base/Words.Dat", plain);

    LineList list;
    list.load("Base\\Words.dat");
    ASSERT_EQ(list.count(), 4);
    const Lines original = list.lines();
    list.append(cp("КЛЮЧ.^"));
    list.save("Base\\Words.Dat");

    const std::string written = dir.read("Base/Words.Dat");
    EXPECT_TRUE(text::isRtf(written));
    EXPECT_EQ(written.find('\xCF'), std::string::npos) << "non-ASCII is escaped";

    LineList again;
    again.load("Base\\WORDS.DAT");
    EXPECT_EQ(again.count(), 5);
    EXPECT_EQ(again.lines()[3], original[3]);
    EXPECT_EQ(again.line(4), cp("КЛЮЧ.^"));
    // A fresh parse of the bytes (no cache) gives the same lines.
    EXPECT_EQ(text::parse(written), again.lines());
}

// UTF-16 with its byte-order mark is text; a file whose characters 1251 cannot all hold is read
// with '?' for them and is never rewritten, so nothing is lost without a word.
TEST(LineList, UnicodeFilesAreReadAsTextAndNotRewrittenWithLoss)
{
    test::TempWorkDir dir;
    const auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t c : text) {
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
        bool lossless;
    } cases[] = {
        { "UTF-16 LE", utf16(u"Привет.\r\nКак дела?\r\n", false), { cp("Привет."), cp("Как дела?") }, true },
        { "UTF-16 BE", utf16(u"Привет.\r\n", true), { cp("Привет.") }, true },
        { "UTF-16 with Greek and an emoji", utf16(u"Café α\r\nok \U0001F600\r\n", false), { "Caf? ?", "ok ?" }, false },
        { "UTF-8 with é", "Caf\xC3\xA9 \xD0\x96\r\n", { cp("Caf? Ж") }, false },
        { "UTF-8 in 1251 only", "\xD0\x96\xD0\xB8\xD0\xB2\r\n", { cp("Жив") }, true },
        { "1251", "\xC6\xE8\xE2\r\n", { cp("Жив") }, true },
        { "RTF with Greek", "{\\rtf1\\ansi\\uc1 \\u1046?\\u945?\\par}", { cp("Ж?") }, false },
        { "RTF in 1251 only", "{\\rtf1\\ansi\\uc1 \\u1046?x\\par}", { cp("Жx") }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool lossless = !c.lossless;
        EXPECT_EQ(text::parse(c.bytes, &lossless), c.lines);
        EXPECT_EQ(lossless, c.lossless);

        dir.write("Base/W2.Dat", c.bytes);
        LineList list;
        list.load("Base\\W2.Dat");
        list.append(cp("Новая строка."));
        const std::string message = messageOf([&] { list.save("Base\\W2.Dat"); });
        if (c.lossless) {
            EXPECT_EQ(message, "(no error)");
            LineList again;
            again.load("Base\\W2.Dat");
            EXPECT_EQ(again.count(), static_cast<int>(c.lines.size()) + 1);
        } else {
            EXPECT_EQ(message, "Cannot create file Base\\W2.Dat: characters outside the code page");
            EXPECT_EQ(dir.read("Base/W2.Dat"), c.bytes);
            // The exchange file gives its old content up on purpose: it is replaced all the same.
            EXPECT_EQ(messageOf([&] { list.saveOver("Base\\W2.Dat"); }), "(no error)");
        }
    }
}

TEST(LineList, MissingFileAndUnwritableFile)
{
    test::TempWorkDir dir;
    LineList list;
    list.setLines({"keep"});
    EXPECT_EQ(messageOf([&] { list.load("Base\\Begin.dat"); }), "Cannot open file Base\\Begin.dat");
    EXPECT_EQ(list.lines(), (Lines{"keep"}));
    EXPECT_EQ(messageOf([&] { list.save("Nope\\Log.Quoran"); }), "Cannot create file Nope\\Log.Quoran");
}

TEST(LineList, UnchangedFileGivesSameSnapshotChangedFileIsSeen)
{
    test::TempWorkDir dir;
    dir.write("Base/W1.Dat", "first\r\nsecond\r\n");
    LineList a;
    a.load("Base\\W1.Dat");
    LineList b;
    b.load("base\\w1.dat");
    EXPECT_EQ(a.snapshot(), b.snapshot()); // not parsed twice

    // Same size, same inode, within the same clock tick: still seen.
    rewriteInPlace(dir.path() / "Base/W1.Dat", "FIRST\r\nSECOND\r\n");
    b.load("Base\\W1.Dat");
    EXPECT_EQ(b.lines(), (Lines{"FIRST", "SECOND"}));
    EXPECT_EQ(a.lines(), (Lines{"first", "second"})); // a holds its own snapshot

    // A save followed by a load gives what was saved without a new snapshot.
    b.append("third");
    b.save("Base\\W1.Dat");
    LineList c;
    c.load("Base\\W1.Dat");
    EXPECT_EQ(c.snapshot(), b.snapshot());
    rewriteInPlace(dir.path() / "Base/W1.Dat", "{\\rtf1 X\\par}");
    c.load("Base\\W1.Dat");
    EXPECT_EQ(c.lines().front(), "X");
}

TEST(LineList, ChangingALoadedListLeavesOtherHoldersAlone)
{
    test::TempWorkDir dir;
    dir.write("Base/Pause.Dat", "one\r\ntwo\r\n");
    LineList a;
    a.load("Base\\Pause.Dat");
    const auto before = a.snapshot();
    a.append("three");
    a.remove(0);
    EXPECT_EQ(*before, (Lines{"one", "two"}));
    LineList b;
    b.load("Base\\Pause.Dat");
    EXPECT_EQ(b.lines(), (Lines{"one", "two"}));
}
