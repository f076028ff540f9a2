// Writing lines as an RTF document in code page 1251.
//
// The form is what a rich-edit control of the old platform writes: a Cyrillic font table, every
// byte above 0x7F as a \'xx escape, one \par per line. Word processors open it with the same
// lines, and the reader gives back every line byte for byte, control characters included.

#include "line_list.h"

#include <array>
#include <string_view>

namespace kvelar::text {
namespace {

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 ";
constexpr std::string_view kLineEnd = "\\par\r\n";
constexpr std::string_view kFooter = "}\r\n";

// The RTF form of every byte: empty for bytes written as they are.
struct Escapes {
    std::array<std::array<char, 8>, 256> text{};
    std::array<unsigned char, 256> length{};
    constexpr Escapes()
    {
        constexpr char hex[] = "0123456789abcdef";
        for (int b = 0; b < 256; ++b) {
            auto& t = text[static_cast<std::size_t>(b)];
            auto& n = length[static_cast<std::size_t>(b)];
            if (b == '\\' || b == '{' || b == '}') {
                t[0] = '\\';
                t[1] = static_cast<char>(b);
                n = 2;
            } else if (b == '\t') {
                constexpr std::string_view tab = "\\tab ";
                for (std::size_t k = 0; k < tab.size(); ++k)
                    t[k] = tab[k];
                n = static_cast<unsigned char>(tab.size());
            } else if (b < 0x20 || b >= 0x80) {
                t[0] = '\\';
                t[1] = '\'';
                t[2] = hex[b >> 4];
                t[3] = hex[b & 15];
                n = 4;
            }
        }
    }
};
constexpr Escapes kEscapes;

} // namespace

std::string writeRtf(const Lines& lines)
{
    std::size_t estimate = kHeader.size() + kFooter.size();
    for (const auto& line : lines)
        estimate += line.size() * 4 + kLineEnd.size();
    std::string out;
    // Cyrillic text grows about fourfold; reserve for the worst case only when it is small.
    out.reserve(estimate < (64u << 20) ? estimate : estimate / 2);
    out.append(kHeader);
    for (const auto& line : lines) {
        const char* p = line.data();
        const char* end = p + line.size();
        while (p < end) {
            const char* run = p;
            while (p < end && kEscapes.length[static_cast<unsigned char>(*p)] == 0)
                ++p;
            out.append(run, static_cast<std::size_t>(p - run));
            if (p < end) {
                const auto b = static_cast<unsigned char>(*p);
                out.append(kEscapes.text[b].data(), kEscapes.length[b]);
                ++p;
            }
        }
        out.append(kLineEnd);
    }
    out.append(kFooter);
    return out;
}

} // namespace kvelar::text
