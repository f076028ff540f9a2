// kvelar-chat's input cut into lines: the window's limit of 255 characters, CR LF, a byte-order
// mark at the start, and input arriving in pieces of any size.

#include "line_reader.h"

#include <gtest/gtest.h>

namespace kvelar::chat {
namespace {

// "L:text" for a line, "too long" for a refused one.
std::vector<std::string> read(std::string_view input, std::size_t piece)
{
    LineReader reader;
    std::vector<LineReader::Line> lines;
    for (std::size_t k = 0; k < input.size(); k += piece)
        reader.feed(input.substr(k, piece), lines);
    reader.finish(lines);
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.tooLong ? "too long" : "L:" + l.text);
    return out;
}

TEST(LineReader, CutsLinesAndRefusesThoseLongerThanTheInputLine)
{
    const std::string cyr255 = [] {
        std::string s;
        for (int i = 0; i < 255; ++i)
            s += "ж"; // two bytes each: the limit counts characters
        return s;
    }();
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        { "plain", "привет\nкак дела\n", { "L:привет", "L:как дела" } },
        { "CR LF and a last line without a break", "один\r\nдва", { "L:один", "L:два" } },
        { "empty lines are lines", "\n\nа\n", { "L:", "L:", "L:а" } },
        { "a byte-order mark opens the input", bom + "привет\n", { "L:привет" } },
        { "only at the start", "а\n" + bom + "б\n", { "L:а", "L:" + bom + "б" } },
        { "a mark alone", bom, {} },
        { "255 characters", cyr255 + "\n", { "L:" + cyr255 } },
        { "255 characters and CR LF", cyr255 + "\r\n", { "L:" + cyr255 } },
        { "256 characters", cyr255 + "ж\nдальше\n", { "too long", "L:дальше" } },
        { "256 without a break at the end", cyr255 + "ж", { "too long" } },
        { "a 16 MB line is read away, once", std::string(16 << 20, 'x') + "\nдальше\n",
            { "too long", "L:дальше" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::size_t piece :
            { std::size_t { 1 }, std::size_t { 2 }, std::size_t { 4096 }, c.input.size() + 1 }) {
            if (piece < 4096 && c.input.size() > 100000)
                continue;
            EXPECT_EQ(read(c.input, piece), c.lines) << "pieces of " << piece;
        }
    }
}

} // namespace
} // namespace kvelar::chat
