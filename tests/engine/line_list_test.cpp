#include "codepage.h"
#include "errors.h"
#include "files.h"
#include "line_list.h"
#include "test_support.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kvelar;
using kvelar::test::cp;
using kvelar::test::messageOf;

namespace {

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
        { "", {} },
        { "one", { "one" } },
        { "one\r\n", { "one" } },
        { "one\r\ntwo\r\n", { "one", "two" } },
        { "one\ntwo\rthree\r\nfour", { "one", "two", "three", "four" } },
        { "one\r\n\r\n", { "one", "" } },
        { "\r\n", { "" } },
        { "a\n\rb", { "a", "", "b" } }, // LF then CR is two breaks
        { "a\r\r\nb", { "a", "", "b" } },
        { std::string("a\0b", 3), { std::string("a\0b", 3) } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::parsePlain(c.bytes), c.lines) << c.bytes;
}

TEST(PlainText, Utf8FilesAreConvertedOld1251FilesAreKept)
{
    const std::string old = cp("Привет.^Здравствуй!;\r\nПОКА.^Пока.;\r\n");
    EXPECT_EQ(text::parsePlain(old), (Lines { cp("Привет.^Здравствуй!;"), cp("ПОКА.^Пока.;") }));
    EXPECT_EQ(
        text::parsePlain("Привет.^Здравствуй!;\nЁж\n"), (Lines { cp("Привет.^Здравствуй!;"), cp("Ёж") }));
    EXPECT_EQ(text::parsePlain("\xEF\xBB\xBFЁж — «да»\r\n"), (Lines { cp("Ёж — «да»") }));
    // Valid UTF-8 with a character 1251 cannot hold: that character alone becomes '?'.
    EXPECT_EQ(text::parsePlain("Да 日\n"), (Lines { cp("Да ?") }));
    EXPECT_EQ(text::parse("plain"), (Lines { "plain" }));
}

TEST(LineList, CountLineAndLimits)
{
    LineList list;
    list.setLines({ "a", "b", "" });
    EXPECT_EQ(list.count(), 2); // an empty last line is not counted
    EXPECT_EQ(list.line(1), "b");
    EXPECT_EQ(list.line(5), "");
    EXPECT_EQ(list.line(-1), "");
    list.setLines({ "", "" });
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
    EXPECT_EQ(list.lines(), (Lines { "a", "c" }));
    EXPECT_EQ(messageOf([&] { list.remove(2); }), "List index out of bounds (2)");
    EXPECT_EQ(messageOf([&] { list.remove(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(list.lines(), (Lines { "a", "c" }));
}

TEST(LineList, PlainFileIsRewrittenAsRtfAndReadsBackLineForLine)
{
    test::TempWorkDir dir;
    const std::string plain
        = cp("Заголовок\r\nПРИВЕТ.^Привет!;Здравствуй.|Как дела?;@\r\n__ЛАДНО.^Хорошо.;\r\n"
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
        { "UTF-16 with Greek and an emoji", utf16(u"Café α\r\nok \U0001F600\r\n", false),
            { "Caf? ?", "ok ?" }, false },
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
    list.setLines({ "keep" });
    EXPECT_EQ(messageOf([&] { list.load("Base\\Begin.dat"); }), "Cannot open file Base\\Begin.dat");
    EXPECT_EQ(list.lines(), (Lines { "keep" }));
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
    EXPECT_EQ(b.lines(), (Lines { "FIRST", "SECOND" }));
    EXPECT_EQ(a.lines(), (Lines { "first", "second" })); // a holds its own snapshot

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

// Files are read in pieces of about 128 KB cut after line breaks: files of many pieces, with no
// line break at all, with the document's start in a later piece, and in plain text read as a
// parse of their whole bytes; a same-size change anywhere in a freshly read file is still seen.
TEST(LineList, FilesReadInPiecesReadAsTheirWholeBytes)
{
    test::TempWorkDir dir;
    Lines many;
    for (int i = 0; i < 4000; ++i)
        many.push_back(cp("Строка номер ") + std::to_string(i) + cp(" {с} \\ знаками;\tи табом"));
    const std::string rtf = text::writeRtf(many);
    std::string oneLine = rtf;
    std::erase(oneLine, '\n');
    std::erase(oneLine, '\r');
    std::string plain;
    for (std::string_view line : many)
        (plain += line) += "\r\n";
    const std::string cases[] = {
        rtf,
        oneLine,
        std::string(300'000, '\n') + rtf,
        "\xEF\xBB\xBF\r\n" + rtf,
        plain,
        cp1251::toUtf8(plain),
    };
    for (const std::string& bytes : cases) {
        ASSERT_GT(bytes.size(), 150'000u); // more than one piece
        dir.write("Base/W1.Dat", bytes);
        LineList::forgetParsedFiles();
        LineList list;
        list.load("Base\\W1.Dat");
        const Lines whole = text::parse(bytes);
        ASSERT_EQ(whole.size(), many.size());
        EXPECT_EQ(list.lines(), whole) << bytes.substr(0, 40);

        // Within the same clock tick, one character in the first lines changes.
        std::string changed = bytes;
        const std::size_t at = changed.find('9');
        changed[at] = '8';
        rewriteInPlace(dir.path() / "Base/W1.Dat", changed);
        list.load("Base\\W1.Dat");
        EXPECT_EQ(list.lines(), text::parse(changed)) << bytes.substr(0, 40);
    }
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
    EXPECT_EQ(*before, (Lines { "one", "two" }));
    LineList b;
    b.load("Base\\Pause.Dat");
    EXPECT_EQ(b.lines(), (Lines { "one", "two" }));
}

// Lines appended to a file this process saved are written at its end; the file must still hold
// exactly what a whole rewrite would have written, whatever happened to it in between.
TEST(LineList, AppendedLinesGiveTheBytesOfAWholeRewrite)
{
    test::TempWorkDir dir;
    dir.write("Base/W2.Dat", "plain first\r\n");
    LineList list;
    list.load("Base\\W2.Dat");
    list.append(cp("Ответ {с} \\скобками\tи табом"));
    list.save("Base\\W2.Dat"); // a plain file becomes RTF: rewritten whole
    EXPECT_EQ(dir.read("Base/W2.Dat"), text::writeRtf(list.lines()));

    for (const char* added : { "second", "", "третья" }) {
        LineList again;
        again.load("Base\\W2.Dat");
        again.append(cp(added));
        again.save("Base\\W2.Dat");
        EXPECT_EQ(dir.read("Base/W2.Dat"), text::writeRtf(again.lines())) << added;
    }

    // Another writer in between (same size, right away): the change is seen and the save gives
    // the whole rewrite of what this list holds.
    LineList mine;
    mine.load("Base\\W2.Dat");
    const std::string before = dir.read("Base/W2.Dat");
    std::string edited = before;
    edited[edited.size() - 10] = 'X';
    rewriteInPlace(dir.path() / "Base/W2.Dat", edited);
    mine.append("fifth");
    mine.save("Base\\W2.Dat");
    EXPECT_EQ(dir.read("Base/W2.Dat"), text::writeRtf(mine.lines()));

    // A list changed otherwise than by appending is saved whole.
    LineList changed;
    changed.load("Base\\W2.Dat");
    changed.remove(0);
    changed.append("sixth");
    changed.save("Base\\W2.Dat");
    EXPECT_EQ(dir.read("Base/W2.Dat"), text::writeRtf(changed.lines()));
    LineList check;
    check.load("Base\\W2.Dat");
    EXPECT_EQ(check.lines(), changed.lines());

    // Lists built apart (as learning builds Words.Dat): one that starts with the saved lines is
    // appended; one whose first line differs only in its text, size kept, is saved whole.
    for (const bool same : { true, false }) {
        Lines built = check.lines();
        if (!same)
            built.set(0, std::string(built[0].size(), 'X'));
        built.push_back("seventh");
        LineList apart;
        apart.setLines(built);
        apart.save("Base\\W2.Dat");
        EXPECT_EQ(dir.read("Base/W2.Dat"), text::writeRtf(built)) << same;
        check.load("Base\\W2.Dat");
    }
}

// Lines of a file this process saved that are moved, kept around new lines or dropped are copied
// from the old file by byte ranges; the file must still hold exactly what a whole rewrite writes,
// save after save (each save's line offsets serve the next), and a file changed by another writer
// in between must not lend its bytes.
TEST(LineList, RearrangedLinesGiveTheBytesOfAWholeRewrite)
{
    test::TempWorkDir dir;
    const std::string longLine(300'000, '\xE0'); // longer than a piece of the writer
    {
        LineList first;
        first.setLines({ "HEADER", cp("ПЕРВАЯ.^Да {и} нет\\;"), "", "\t tab", longLine, "x", "y", "z" });
        first.save("Base\\Words.Dat");
    }
    using Build = Lines (*)(const Lines&);
    const struct {
        const char* name;
        Build build;
    } steps[] = {
        { "move to the end after a new line",
            [](const Lines& o) {
                Lines l;
                l.append(o, 0, 1);
                l.append(o, 2, o.size());
                l.push_back(cp("НОВАЯ.^"));
                l.push_back(std::string(o[1]) + cp("ответ;"));
                return l;
            } },
        { "a block moved, one line dropped",
            [](const Lines& o) {
                Lines l;
                l.append(o, 0, 1);
                l.append(o, 4, o.size() - 1);
                l.append(o, 1, 4);
                return l;
            } },
        { "new lines between every old one",
            [](const Lines& o) {
                Lines l;
                for (std::size_t i = 0; i < o.size(); ++i) {
                    l.push_back("new " + std::to_string(i));
                    l.append(o, i, i + 1);
                }
                return l;
            } },
        { "reversed",
            [](const Lines& o) {
                Lines l;
                for (std::size_t i = o.size(); i-- > 0;)
                    l.append(o, i, i + 1);
                return l;
            } },
        { "nothing kept",
            [](const Lines&) {
                return Lines { "only", "new" };
            } },
        { "one moved",
            [](const Lines& o) {
                Lines l;
                l.append(o, 1, o.size());
                l.append(o, 0, 1);
                return l;
            } },
    };
    for (const auto& step : steps) {
        LineList old;
        old.load("Base\\Words.Dat");
        LineList now;
        now.setLines(step.build(old.lines()));
        now.save("Base\\Words.Dat");
        EXPECT_EQ(dir.read("Base/Words.Dat"), text::writeRtf(now.lines())) << step.name;
    }

    // Another writer changes the file in place (same size, right away): a rearranged list must not
    // take the changed bytes.
    LineList mine;
    mine.load("Base\\Words.Dat");
    std::string edited = dir.read("Base/Words.Dat");
    edited[edited.size() - 10] = 'Q';
    rewriteInPlace(dir.path() / "Base/Words.Dat", edited);
    Lines moved;
    moved.append(mine.lines(), 1, mine.lines().size());
    moved.append(mine.lines(), 0, 1);
    LineList after;
    after.setLines(moved);
    after.save("Base\\Words.Dat");
    EXPECT_EQ(dir.read("Base/Words.Dat"), text::writeRtf(moved));

    // A full disk during such a save leaves the old file and says so.
    const std::string kept = dir.read("Base/Words.Dat");
    Lines again;
    again.append(moved, 1, moved.size());
    again.append(moved, 0, 1);
    again.push_back(longLine);
    after.setLines(again);
    {
        test::WritesFail full(4096);
        EXPECT_EQ(messageOf([&] { after.save("Base\\Words.Dat"); }), "Cannot create file Base\\Words.Dat");
    }
    EXPECT_EQ(dir.read("Base/Words.Dat"), kept);
}

// A file reached through a symbolic link takes appended lines like any other (the append does
// not write through the link: the whole save does), and the link stays a link.
TEST(LineList, AppendsToALinkedFileAreSaved)
{
    test::TempWorkDir dir;
    dir.write("Base/Real.Dat", "one\r\n");
    std::filesystem::create_symlink("Real.Dat", dir.path() / "Base/W2.Dat");
    for (const char* added : { "two", "three" }) {
        LineList list;
        list.load("Base\\W2.Dat");
        list.append(added);
        ASSERT_NO_THROW(list.save("Base\\W2.Dat")) << added;
        EXPECT_EQ(dir.read("Base/Real.Dat"), text::writeRtf(list.lines())) << added;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "Base/W2.Dat"));
}

// A file this process only read (the log of earlier runs): appended when it holds the very bytes a
// save of its lines writes, rewritten whole (a new file in its place) when it is RTF of another
// form, and either way left with the bytes of a whole rewrite.
TEST(LineList, AReadFileIsAppendedOnlyWhenItHoldsTheProgramsOwnForm)
{
    const Lines old { "first", cp("вторая {строка}"), "" };
    const struct {
        std::string bytes;
        bool appended;
    } cases[] = {
        { text::writeRtf(old), true },
        { "{\\rtf1\\ansi first\\par " + cp("вторая") + " \\{" + cp("строка") + "\\}\\par\\par}", false },
        { text::writeRtf(old) + "\r\n", false }, // bytes after the document
    };
    for (const auto& c : cases) {
        test::TempWorkDir dir;
        dir.write("Base/Log.Quoran", c.bytes);
        const auto inode = [&] {
            struct stat st { };
            ::stat((dir.path() / "Base/Log.Quoran").c_str(), &st);
            return st.st_ino;
        };
        const auto before = inode();
        // Long enough after the write for the file's stamp to prove it unchanged.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        LineList log;
        log.load("Base\\Log.Quoran");
        ASSERT_EQ(log.lines(), old);
        log.append(cp("новая"));
        log.save("Base\\Log.Quoran");
        EXPECT_EQ(dir.read("Base/Log.Quoran"), text::writeRtf(log.lines())) << c.bytes;
        EXPECT_EQ(inode() == before, c.appended) << c.bytes;
    }
}

// Appends and moves killed at any moment: the file always reads as a whole number of appended
// lines, and once the saves are done the file is byte for byte the whole rewrite.
TEST(LineList, AppendKilledMidwayLeavesOldOrNewLines)
{
    test::TempWorkDir dir;
    const std::string big(200'000, '\xE0'); // each letter an escape: long enough to be caught midway
    {
        LineList start;
        start.append("start");
        start.save("Base\\Collection.Dat");
    }
    for (int round = 0; round < 24; ++round) {
        const int delayUs = round * round * 70; // 0 to 37 ms: early and late in an append
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = 0;; ++k) {
                LineList list;
                list.load("Base\\Collection.Dat");
                if (k % 3 == 2 && list.lines().size() > 2) {
                    // A line moved to the end: the other lines' bytes are copied from the old file.
                    Lines moved;
                    moved.append(list.lines(), 0, 1);
                    moved.append(list.lines(), 2, list.lines().size());
                    moved.append(list.lines(), 1, 2);
                    list.setLines(moved);
                } else {
                    list.append(k % 2 ? big : "line " + std::to_string(k));
                }
                list.save("Base\\Collection.Dat");
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        LineList::forgetParsedFiles(); // as a new process would
        LineList now;
        now.load("Base\\Collection.Dat");
        ASSERT_FALSE(now.lines().empty());
        EXPECT_EQ(now.lines().front(), "start");
        for (std::size_t i = 1; i < now.lines().size(); ++i) {
            const std::string_view l = now.lines()[i];
            EXPECT_TRUE(l == big || l == "after" || l.rfind("line ", 0) == 0)
                << "torn line of " << l.size() << " bytes";
        }
        // The next save after a killed one is whole again.
        now.append("after");
        now.save("Base\\Collection.Dat");
        EXPECT_EQ(dir.read("Base/Collection.Dat"), text::writeRtf(now.lines()));
    }
}

// An append that fails part-way (a full disk: here a file-size limit) leaves the old bytes.
TEST(LineList, FailedAppendLeavesTheOldFile)
{
    test::TempWorkDir dir;
    LineList list;
    list.append("first");
    list.save("Base\\Log.Quoran");
    const std::string old = dir.read("Base/Log.Quoran");
    list.load("Base\\Log.Quoran");
    list.append(std::string(20000, '\xE0'));

    std::string message;
    {
        test::WritesFail full(4096);
        message = messageOf([&] { list.save("Base\\Log.Quoran"); });
    }

    EXPECT_EQ(message, "Cannot create file Base\\Log.Quoran");
    EXPECT_EQ(dir.read("Base/Log.Quoran"), old);
    list.save("Base\\Log.Quoran"); // the next try succeeds, whole
    EXPECT_EQ(dir.read("Base/Log.Quoran"), text::writeRtf(list.lines()));

    // A file made read-only is not appended to either.
    const std::string kept = dir.read("Base/Log.Quoran");
    list.load("Base\\Log.Quoran");
    list.append("more");
    ::chmod((dir.path() / "Base/Log.Quoran").c_str(), 0444);
    EXPECT_EQ(messageOf([&] { list.save("Base\\Log.Quoran"); }), "Cannot create file Base\\Log.Quoran");
    EXPECT_EQ(dir.read("Base/Log.Quoran"), kept);
}
