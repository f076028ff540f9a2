/*
 * Converts between Windows-1251 bytes and Unicode, and maps letter case, using tables built at
 * compile time. kHigh gives the code point of each upper-half byte; Reverse inverts the parts of
 * that table that fall in two compact Unicode ranges, and encodeOne covers the remaining code
 * points with a switch. decodeUtf8 reads one validated UTF-8 sequence and is shared by fromUtf8,
 * isValidUtf8 and looksLikeUtf8Text. In every encoding helper a byte of 0 means "no 1251 byte", so
 * code point 0 is handled separately by each public caller.
 */
#include "codepage.h"

#include <array>
#include <cstdint>

namespace kvelar::cp1251 {
namespace {

// Unicode meaning of the bytes 0x80..0xFF (0x00..0x7F are ASCII).
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// Both tables start as the identity, so any byte that is not one of the listed letters maps to
// itself.
struct CaseTables {
    std::array<unsigned char, 256> up {};
    std::array<unsigned char, 256> down {};
    constexpr CaseTables()
    {
        for (int i = 0; i < 256; ++i) {
            up[i] = static_cast<unsigned char>(i);
            down[i] = static_cast<unsigned char>(i);
        }
        // ASCII lower-case letters sit 32 above their capitals: 'a' (0x61) becomes 0x41.
        for (int c = 'a'; c <= 'z'; ++c) {
            up[c] = static_cast<unsigned char>(c - 32);
            down[c - 32] = static_cast<unsigned char>(c);
        }
        // The lower-case Cyrillic block 0xE0..0xFF uses the same offset of 32, so 0xE0 becomes
        // 0xC0.
        for (int c = 0xE0; c <= 0xFF; ++c) {
            up[c] = static_cast<unsigned char>(c - 32);
            down[c - 32] = static_cast<unsigned char>(c);
        }
        // This pair lies outside the contiguous block and is set by hand after the loops.
        up[0xB8] = 0xA8; // ё -> Ё
        down[0xA8] = 0xB8;
    }
};
// Because the object is constexpr, both tables are computed during compilation.
constexpr CaseTables kCase;

// Reverse lookup for the non-ASCII part: code points U+0080..U+FFFF that have a byte. The map
// is small (127 entries), so a sorted array and a binary search would do; a direct table over
// the three Unicode blocks involved is simpler and branch-light.
struct Reverse {
    // Indexed by code point minus 0x0400. An entry left at 0 means that code point has no 1251
    // byte.
    std::array<unsigned char, 0x60> cyr {}; // U+0400..U+045F
    std::array<unsigned char, 0x40> latin1 {}; // U+00A0..U+00BF (others of 0x80..0xFF are not in 1251)
    constexpr Reverse()
    {
        // Table entries outside both ranges are not stored here; encodeOne lists those one by one
        // in its switch.
        for (int i = 0; i < 128; ++i) {
            const char16_t u = kHigh[i];
            const auto b = static_cast<unsigned char>(0x80 + i);
            if (u >= 0x0400 && u < 0x0460)
                cyr[u - 0x0400] = b;
            else if (u >= 0x00A0 && u < 0x00E0)
                latin1[u - 0x00A0] = b;
        }
    }
};
constexpr Reverse kReverse;

// Returns the byte for cp, or 0 when 1251 has none (cp 0 itself is handled by the caller).
unsigned char encodeOne(char32_t cp) noexcept
{
    // Code point 0 also returns 0 here, which is indistinguishable from "no byte"; canEncode and
    // fromUnicode therefore test for 0 first.
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    // These range checks match the ones Reverse used when it filled its tables, so a code point in
    // range that has no byte reads as 0.
    if (cp >= 0x0400 && cp < 0x0460)
        return kReverse.cyr[cp - 0x0400];
    if (cp >= 0x00A0 && cp < 0x00E0)
        return kReverse.latin1[cp - 0x00A0];
    switch (cp) {
    case 0x0490:
        return 0xA5;
    case 0x0491:
        return 0xB4;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201A:
        return 0x82;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x201E:
        return 0x84;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x2022:
        return 0x95;
    case 0x2026:
        return 0x85;
    case 0x2030:
        return 0x89;
    case 0x2039:
        return 0x8B;
    case 0x203A:
        return 0x9B;
    case 0x20AC:
        return 0x88;
    case 0x2116:
        return 0xB9;
    case 0x2122:
        return 0x99;
    // The unassigned byte 0x98 reads as U+FFFD; mapping it back keeps every 1251 text
    // unchanged through a round trip over UTF-8.
    case 0xFFFD:
        return 0x98;
    // 0 is the "no byte" answer that fromUtf8 turns into '?'.
    default:
        return 0;
    }
}

// Decodes one UTF-8 sequence at s[i]. Returns the code point and advances i, or returns
// char32_t(-1) and advances i by one byte for a malformed sequence.
constexpr char32_t kBad = static_cast<char32_t>(-1);

// Requires i < s.size(). The lead byte fixes the sequence length and its payload bits. Example:
// bytes D0 B0 give len 2 and cp 0x10, then (0x10 << 6) | 0x30 = 0x430, which is at least min 0x80,
// so i advances by 2.
char32_t decodeUtf8(std::string_view s, std::size_t& i) noexcept
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // Lead bytes 0xC0 and 0xC1 are excluded because they could only start overlong two-byte forms.
    // Leads above 0xF4 are excluded because they would exceed U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kBad;
    }
    // A sequence cut off by the end of the string is malformed.
    if (s.size() - i < static_cast<std::size_t>(len)) {
        ++i;
        return kBad;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // Each continuation byte must have the form 10xxxxxx.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kBad;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, which is below 0x800), values beyond
    // U+10FFFF, and surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        // Each failure consumes only one byte, so the following bytes are read again as new
        // starts. fromUtf8 therefore writes one '?' for every byte that is not part of a valid
        // sequence.
        ++i;
        return kBad;
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

} // namespace

// Does no validation; cp is taken to be at most 0x10FFFF. Example: 0x430 gives 0xD0 (0xC0 | 0x10)
// and then 0xB0 (0x80 | 0x30).
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char upper(char c) noexcept
{
    return static_cast<char>(kCase.up[static_cast<unsigned char>(c)]);
}

char lower(char c) noexcept
{
    return static_cast<char>(kCase.down[static_cast<unsigned char>(c)]);
}

// Mapping is byte for byte, so the result has the same length as s.
std::string upper(std::string_view s)
{
    std::string out(s.size(), '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<char>(kCase.up[static_cast<unsigned char>(s[i])]);
    return out;
}

std::string lower(std::string_view s)
{
    std::string out(s.size(), '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<char>(kCase.down[static_cast<unsigned char>(s[i])]);
    return out;
}

// The same set of bytes that kCase.up changes among the upper half of the table.
bool isCyrillicLower(char c) noexcept
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xE0 || b == 0xB8;
}

// The reserve is only a size hint: a byte of 0x80 or above can become two or three UTF-8 bytes.
std::string toUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            appendUtf8(out, kHigh[b - 0x80]);
    }
    return out;
}

// ok is written only once, at the end, and only when it is non-null. A single failed character is
// enough to make it false.
std::string fromUtf8(std::string_view s, bool* ok)
{
    bool good = true;
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const char32_t cp = decodeUtf8(s, i);
        if (cp == kBad) {
            out += '?';
            good = false;
            continue;
        }
        // ASCII, NUL included, is copied directly, so encodeOne's 0 is only ever read as "no byte"
        // here.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const unsigned char b = encodeOne(cp);
        if (b == 0) {
            out += '?';
            good = false;
        } else {
            out += static_cast<char>(b);
        }
    }
    if (ok)
        *ok = good;
    return out;
}

// Skips ASCII bytes without calling decodeUtf8. An empty string counts as valid.
bool isValidUtf8(std::string_view s) noexcept
{
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        if (decodeUtf8(s, i) == kBad)
            return false;
    }
    return true;
}

// Text that is empty or all ASCII gives false, because those bytes are identical in 1251 and UTF-8
// and so prove nothing either way.
bool looksLikeUtf8Text(std::string_view s) noexcept
{
    bool nonAscii = false;
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        if (decodeUtf8(s, i) == kBad)
            return false;
    }
    return nonAscii;
}

// Code point 0 is accepted explicitly, because encodeOne's result of 0 would otherwise read as "no
// byte".
bool canEncode(char32_t cp) noexcept
{
    return cp == 0 || encodeOne(cp) != 0;
}

char fromUnicode(char32_t cp) noexcept
{
    if (cp == 0)
        return '\0';
    const unsigned char b = encodeOne(cp);
    return b == 0 ? '?' : static_cast<char>(b);
}

// Bytes below 0x80 are their own code point; the rest are looked up in kHigh.
char32_t toUnicode(char c) noexcept
{
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 ? b : kHigh[b - 0x80];
}

} // namespace kvelar::cp1251
