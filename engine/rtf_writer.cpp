// Writing lines as an RTF document in code page 1251.
//
// The form is what a rich-edit control of the old platform writes: a Cyrillic font table, every
// byte above 0x7F as a \'xx escape, one \par per line. Word processors open it with the same
// lines, and the reader gives back every line byte for byte, control characters included.

#include "line_list.h"

#include <array>
#include <cstring>
#include <string_view>

namespace kvelar::text {
namespace {

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 ";
constexpr std::string_view kLineEnd = "\\par\r\n";
constexpr std::string_view kFooter = "}\r\n";

// The RTF form of every byte (the byte itself for most) and its length less one.
struct Escapes {
    std::array<std::array<char, 8>, 256> text{};
    std::array<unsigned char, 256> length{}; // 0 for a byte written as it is
    std::array<unsigned char, 256> extra{};  // bytes beyond the one of the character itself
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
            if (n == 0)
                t[0] = static_cast<char>(b);
            extra[static_cast<std::size_t>(b)] = static_cast<unsigned char>(n == 0 ? 0 : n - 1);
        }
    }
};
constexpr Escapes kEscapes;

} // namespace

std::string writeRtf(const Lines& lines)
{
    // The exact size first, so that the text is written through a plain pointer afterwards.
    std::size_t size = kHeader.size() + kFooter.size();
    for (const auto& line : lines) {
        size += line.size() + kLineEnd.size();
        for (const char c : line)
            size += kEscapes.extra[static_cast<unsigned char>(c)];
    }
    // Escapes are copied eight bytes at a time; the slack keeps the last one inside the buffer.
    constexpr std::size_t kSlack = sizeof(kEscapes.text[0]);
    std::string out(size + kSlack, '\0');
    char* w = out.data();
    const auto put = [&w](std::string_view piece) {
        std::memcpy(w, piece.data(), piece.size());
        w += piece.size();
    };
    put(kHeader);
    for (const auto& line : lines) {
        // Without a branch per byte: every byte copies its form (itself, for most) and moves on
        // by the form's length.
        for (const char c : line) {
            const auto b = static_cast<unsigned char>(c);
            std::memcpy(w, kEscapes.text[b].data(), kSlack);
            w += kEscapes.extra[b] + 1u;
        }
        put(kLineEnd);
    }
    put(kFooter);
    out.resize(size);
    return out;
}

} // namespace kvelar::text
