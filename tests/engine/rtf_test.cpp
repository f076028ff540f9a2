#include "codepage.h"
#include "line_list.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace kvelar;
using kvelar::test::cp;

namespace {

Lines cpLines(std::initializer_list<const char*> utf8)
{
    Lines out;
    for (const char* s : utf8)
        out.push_back(cp(s));
    return out;
}

std::string fixture(const char* name)
{
    const auto path = std::filesystem::path(KVELAR_RTF_FIXTURES) / name;
    std::string bytes = test::readFile(path);
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

} // namespace

TEST(Rtf, Detection)
{
    EXPECT_TRUE(text::isRtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(text::isRtf(" \r\n\t{\\rtf1}"));
    EXPECT_TRUE(text::isRtf("\xEF\xBB\xBF{\\rtf1}"));
    EXPECT_FALSE(text::isRtf("{\\rt"));
    EXPECT_FALSE(text::isRtf("x{\\rtf1}"));
    EXPECT_FALSE(text::isRtf(""));
}

TEST(Rtf, ParagraphsAndEscapes)
{
    struct Case {
        const char* rtf;
        Lines lines;
    } cases[] = {
        { "{\\rtf1 a\\par b\\par}", { "a", "b" } },
        { "{\\rtf1 a\\par b}", { "a", "b" } }, // text after the last \par is a line
        { "{\\rtf1 a\\par \\par}", { "a", "" } },
        { "{\\rtf1 }", {} },
        { "{\\rtf1 \\par}", { "" } },
        { "{\\rtf1 a\r\nb\\par\r\n c}", { "ab", " c" } }, // source line breaks are not text
        { "{\\rtf1 a\\line b}", { "a", "b" } },
        { "{\\rtf1 a\\tab b\\~c\\-d\\_e}",
            { "a\tb\xA0"
              "cd-e" } },
        { "{\\rtf1 \\{x\\} \\\\ y}", { "{x} \\ y" } },
        { "{\\rtf1 {\\b bold} {\\i{\\ul deep}}\\par}", { "bold deep" } },
        { "{\\rtf1 a\\\r\nb}", { "a", "b" } }, // backslash + line break is \par
        { "{\\rtf1 x}junk after the end\\par more", { "x" } },
        { "{\\rtf1 unbalanced {\\b text", { "unbalanced text" } },
        { "{\\rtf1 \\'e0\\'E0\\'4", { "\xE0\xE0" } }, // a truncated escape is dropped
        { "{\\rtf1 \\bin4 {}\\}x\\par}", { "x" } }, // binary bytes are skipped whatever they are
        { "{\\rtf1 a\\bin999999999", { "a" } },
        { "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}",
            { "\x97\x96\x91\x92\x93\x94\x95" } },
        { "{\\rtf1 a\\par\\page b\\cell c\\cell\\row}", { "a", "b\tc\t" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::parseRtf(c.rtf), c.lines) << c.rtf;
}

TEST(Rtf, IgnorableDestinationsHoldNoText)
{
    const char* rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0"
                      "{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}{\\f1\\froman Times{\\*\\panose "
                      "02020603050405020304} New Roman;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;}"
                      "{\\stylesheet{\\s0 Normal;}}"
                      "{\\info{\\title T}{\\author A}}"
                      "{\\*\\generator Writer;}{\\*\\unknownthing {nested} text}"
                      "{\\header head}{\\footer foot}"
                      "{\\pict\\wmetafile8 0102\\bin3 }}}0304}"
                      "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}"
                      "\\pard body\\par}";
    EXPECT_EQ(text::parseRtf(rtf), (Lines { "linkbody" }));
}

TEST(Rtf, CodePagesAndUnicode)
{
    struct Case {
        const char* rtf;
        const char* utf8;
    } cases[] = {
        // 8-bit escapes under the document's code page or a Cyrillic font.
        { "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", "Привет" },
        { "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}{\\f1\\fcharset0 Arial;}}"
          "\\f0\\'cf\\'f0\\'e8 {\\f1\\'e9}}",
            "При ?" },
        // Western code page: characters 1251 shares are kept, others become '?'.
        { "{\\rtf1\\ansi\\ansicpg1252 \\'ab\\'e9\\'bb\\'96}", "«?»–" },
        // LibreOffice style: \uN with a fallback of \uc characters.
        { "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u1055\\'3f\\u1088?\\u1080\\'3fvet}", "Приvet" },
        { "{\\rtf1\\uc2 \\u1071\\'3f\\'3fz{\\uc0\\u1071}z}", "ЯzЯz" },
        { "{\\rtf1 \\u-10179\\'3f\\u-8704\\'3f!}", "?!" }, // a pair of surrogates is one character
        { "{\\rtf1 \\u8470?\\u26085?}", "№?" }, // 日 has no 1251 form
        { "{\\rtf1\\mac \\'8a}", "?" },
        // Old rich-edit files often name no code page at all: Cyrillic is the default.
        { "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}\\'c4\\'e0}", "Да" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::parseRtf(c.rtf), (Lines { cp(c.utf8) })) << c.rtf;
}

TEST(Rtf, WrittenFormReadsBackExactly)
{
    const Lines lines = {
        cp("ПРИВЕТ.^Привет!;Здравствуй.|Как дела?;@"),
        "",
        cp("  ведущие пробелы и хвост  "),
        "{braces} \\back\\slash \\par not a par",
        "tab\there\ttab",
        std::string("ctrl\x01\r\n\0end", 11),
        "1234 digits after a break",
        "\x98\xA0\xFF",
        "",
    };
    const std::string rtf = text::writeRtf(lines);
    EXPECT_TRUE(text::isRtf(rtf));
    EXPECT_EQ(text::parse(rtf), lines);
    EXPECT_EQ(text::parse(text::writeRtf({})), Lines {});
    EXPECT_EQ(
        rtf.rfind("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}", 0),
        0u);
}

TEST(Rtf, WrittenInPiecesIsTheSameText)
{
    // Lines longer than a piece, a line of escapes only, and many short lines.
    Lines lines
        = { std::string(300000, 'a'), std::string(200000, '\xE0'), std::string(70000, '\t') + "end", "" };
    for (int i = 0; i < 20000; ++i)
        lines.push_back(cp("Строка номер ") + std::to_string(i) + " {\\}");
    for (const Lines& l : { lines, Lines {}, Lines { "" } }) {
        std::string pieced;
        std::size_t pieces = 0;
        text::writeRtf(l, [&](std::string_view piece) {
            pieced += piece;
            ++pieces;
        });
        EXPECT_EQ(pieced, text::writeRtf(l));
        EXPECT_EQ(pieces > 1, !l.empty() && l.size() > 1);
    }
}

// Random line lists through both writers and back through the reader, with lines around the
// length at which the streamed writer cuts a line into segments (about 52 KB) and lists long
// enough to fill several pieces.
TEST(Rtf, RandomListsReadBackExactlyThroughBothWriters)
{
    std::mt19937 gen(11);
    const auto randomLine = [&](std::size_t length) {
        std::string line(length, ' ');
        for (char& c : line) {
            // Mostly text, with every byte value (escapes, braces, tabs, controls) now and then.
            const unsigned r = gen() % 100;
            c = r < 60   ? static_cast<char>('a' + gen() % 26)
                : r < 90 ? static_cast<char>(0xC0 + gen() % 64)
                         : static_cast<char>(gen() % 256);
        }
        return line;
    };
    constexpr std::size_t kSegment = 52426; // (256 KB piece - slack - line end) / 5
    for (int round = 0; round < 12; ++round) {
        Lines lines;
        const int count = 1 + static_cast<int>(gen() % 6);
        for (int i = 0; i < count; ++i) {
            const std::size_t pick = gen() % 4;
            const std::size_t length = pick == 0 ? gen() % 200
                : pick == 1                      ? kSegment - 2 + gen() % 5
                : pick == 2                      ? 2 * kSegment - 2 + gen() % 5
                                                 : gen() % 150000;
            lines.push_back(randomLine(length));
        }
        if (gen() % 3 == 0)
            lines.push_back({});
        SCOPED_TRACE(round);
        const std::string whole = text::writeRtf(lines);
        std::string pieced;
        text::writeRtf(lines, [&](std::string_view piece) { pieced += piece; });
        EXPECT_EQ(pieced, whole);
        ASSERT_EQ(text::parse(whole), lines);
    }
}

TEST(Rtf, RealWorldFixtures)
{
    // What other programs write, and what this one wrote.
    struct Case {
        const char* file;
        Lines lines;
    } cases[] = {
        { "wordpad_1251.rtf",
            cpLines({ "ПРИВЕТ.^Привет!;Здравствуй.|Как дела?;@", "_ХОРОШО.^Рад за тебя.;",
                "Ёлки-палки — «ёж»!" }) },
        { "richedit_1251.rtf",
            cpLines({ "Заголовок базы", "КАК ДЕЛА?^Нормально.;Отлично!;", "ПОКА.^До встречи.;@" }) },
        { "libreoffice_unicode.rtf",
            cpLines({ "Привет, мир!", "Вторая строка — с тире и «кавычками».", "", "Конец: ёлка, Ёж." }) },
        { "libreoffice_export.rtf",
            cpLines({ "Шапка базы", "ПРИВЕТ.^Привет!;Здравствуй.|Как дела?;@", "{скобки} \\ слеш\ttab",
                "Ёлки — «ёж» №5 €", "", "после пустой" }) },
        { "word_styles.rtf",
            cpLines({ "Первая строка.", "Вторая строка со ссылкой.", "Таблица\tячейки\t", "" }) },
        { "kvelar_written.rtf", cpLines({ "Шапка базы", "ПРИВЕТ.^Привет!;", "{скобки} \\ слеш", "" }) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::parse(fixture(c.file)), c.lines) << c.file;
        EXPECT_EQ(text::detail::parseRtfGeneral(fixture(c.file)), c.lines) << c.file;
    }
}

// The reader decodes the body text of 1251 documents in a fast path of its own; at the edges of
// its runs (a full buffer of escapes, a control word that starts like \par, an escape cut short,
// source line breaks inside a run, text after the closing brace) it must read as the general path.
TEST(Rtf, FastPathReadsAsTheGeneralPath)
{
    std::string escapes;
    for (int i = 0; i < 5000; ++i)
        escapes += "\\'e" + std::string(1, "0123456789abcdef"[i % 16]);
    const std::string head = "{\\rtf1\\ansi\\ansicpg1251 ";
    const std::string inputs[] = {
        head + escapes + "\\par " + escapes + "x\\par}",
        head + "ab\\pard cd\\par\\parx ef\\par1 gh\\par}",
        head + "a\\'e\\par b\\'\\par c\\'zz\\par}",
        head + "a\\'e0\r\n\\'e1\rb\nc\\\r\nd\\par}tail\\par",
        head + "{\\f0 a\\'e0}{\\*\\x \\'e0}\\u1093?\\'e0\\uc0\\u1093\\'e0\\par\t\\tab\\par",
        head + escapes.substr(0, 4 * 4095) + "z" + escapes.substr(0, 12) + "\\par",
    };
    for (const std::string& in : inputs) {
        bool fastLossless = true;
        bool generalLossless = true;
        EXPECT_EQ(text::parseRtf(in, &fastLossless), text::detail::parseRtfGeneral(in, &generalLossless))
            << in.substr(0, 80);
        EXPECT_EQ(fastLossless, generalLossless);
    }
}

// Body text in 64-byte chunks must read as byte by byte, wherever a chunk's edge falls, and a
// document handed over in pieces as the whole: random documents of escapes (either case of hex
// digit), plain text, line breaks and what stops a chunk (an escaped backslash before a quote,
// malformed escapes, braces, 8-bit bytes, \par, binary runs across a piece's end).
TEST(Rtf, ChunksAndPiecesReadAsTheGeneralPath)
{
    const char* const pieces[] = { "\\\\'e0", "\\\\", "\\'", "\\'z1", "\\'e\\'e1", "\\{", "\\}", "{", "}",
        "\\par", "\\par ", "\\pard", "\\tab ", "\\u1093?", "\\*", "\r", "\\\r\n", "\r\n", "\n", "\t", "\xe0",
        "\x01", "!", ";", "^", "\\bin3 \r\nz", "{\\*\\x\\bin4 }\r\n{}", "\\fs24\r\n", "\\u-3913\r\n?" };
    std::mt19937 rng(7);
    for (int doc = 0; doc < 3000; ++doc) {
        std::string in = "{\\rtf1\\ansi\\ansicpg1251 ";
        const int tokens = 20 + static_cast<int>(rng() % 200);
        for (int t = 0; t < tokens; ++t) {
            const unsigned kind = rng() % 16;
            if (kind < 8) {
                const char* digits = rng() % 8 == 0 ? "0123456789ABCDEF" : "0123456789abcdef";
                in += "\\'";
                in += digits[rng() % 16];
                in += digits[rng() % 16];
            } else if (kind < 12) {
                in += static_cast<char>('a' + rng() % 26);
            } else if (kind < 13) {
                in += pieces[rng() % std::size(pieces)];
            } else {
                in += ' ';
            }
        }
        if (rng() % 2)
            in += '}';
        bool general = true;
        const Lines lines = text::detail::parseRtfGeneral(in, &general);
        bool fast = true;
        EXPECT_EQ(text::parseRtf(in, &fast), lines) << in;
        EXPECT_EQ(fast, general);
        for (const auto gather : { text::detail::RtfGather::Bytes, text::detail::RtfGather::Shuffle,
                 text::detail::RtfGather::Wide }) {
            bool lossless = true;
            EXPECT_EQ(text::detail::parseRtfGathering(in, gather, &lossless), lines) << in;
            EXPECT_EQ(lossless, general);
        }

        // The same document in pieces cut just after line breaks, as a file is read.
        text::RtfPieces pieces;
        std::size_t from = 0;
        for (std::size_t i = 0; i < in.size(); ++i)
            if ((in[i] == '\r' || in[i] == '\n') && rng() % 3 == 0) {
                pieces.add(std::string_view(in).substr(from, i + 1 - from));
                from = i + 1;
            }
        pieces.add(std::string_view(in).substr(from));
        bool piecesLossless = true;
        EXPECT_EQ(pieces.finish(&piecesLossless), lines) << in;
        EXPECT_EQ(piecesLossless, general);
        if (HasFailure())
            return;
    }
}

TEST(Rtf, HostileInputIsReadInBoundedTimeAndSpace)
{
    // Groups nested 100,000 deep, in body text and inside an ignored destination.
    const std::string open(100000, '{');
    const std::string close(100000, '}');
    EXPECT_EQ(text::parseRtf("{\\rtf1 a" + open + "b" + close + "c\\par}"), (Lines { "abc" }));
    EXPECT_EQ(text::parseRtf("{\\rtf1 a{\\*\\x" + open + "b" + close + "}c\\par}"), (Lines { "ac" }));
    EXPECT_EQ(text::parseRtf("{\\rtf1 a" + open + "b"), (Lines { "ab" })); // never closed
    EXPECT_EQ(text::parseRtf("{\\rtf1 a}" + close + "b"), (Lines { "a" }));

    // A binary run longer than the document, a parameter longer than any number.
    EXPECT_EQ(text::parseRtf("{\\rtf1 a\\bin99999999999999999999 xyz}"), (Lines { "a" }));
    EXPECT_EQ(
        text::parseRtf("{\\rtf1 a{\\pict\\bin-5 x}b\\uc99999999999 \\u1071 cd\\par}"), (Lines { "ab\xDF" }));
    EXPECT_EQ(text::parseRtf("{\\rtf1 \\" + std::string(100000, 'z') + "5 q}"), (Lines { "q" }));

    // A 10 MB line, in RTF and in plain text, is kept whole.
    const std::string big(10 << 20, 'x');
    const Lines rtf = text::parseRtf("{\\rtf1 " + big + "\\par}");
    ASSERT_EQ(rtf.size(), 1u);
    EXPECT_EQ(rtf[0].size(), big.size());
    EXPECT_EQ(text::parsePlain(big + "\r\n"), (Lines { big }));

    // Binary junk: whatever comes out, the writer gives it back unchanged.
    std::string junk;
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        junk += static_cast<char>(x >> 24);
    }
    for (const std::string& doc : { "{\\rtf1 " + junk, junk }) {
        const Lines lines = text::parse(doc);
        EXPECT_EQ(text::parse(text::writeRtf(lines)), lines);
    }
}
