// Reading RTF documents into lines of 1251 text.
//
// The reader takes what word processors and rich-edit controls write, not only what this program
// writes: 8-bit escapes under the document's or the font's code page, Unicode escapes with their
// fallback characters, nested groups and the destinations that hold no body text. It keeps the
// plain text of every paragraph and drops all formatting.
//
// Any byte sequence is accepted: nesting is tracked on a heap stack (no recursion), binary runs
// are clamped to the input, and the work is linear in the input size.

#include "codepage.h"
#include "text_formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace kvelar::text {
namespace {

// How the bytes of \'xx escapes (and raw 8-bit text) are to be read.
enum class CodePage : std::uint8_t {
    W1251, // taken as they are
    W1252, // Western: mapped through Unicode
    Other, // anything else: bytes above 0x7F have no known 1251 meaning and become '?'
    Default, // the default font's code page (resolved when used)
};

CodePage codePageFromNumber(long n)
{
    switch (n) {
    case 1251:
        return CodePage::W1251;
    case 1252:
        return CodePage::W1252;
    default:
        return CodePage::Other;
    }
}

// The 1251 byte for each byte of code page 1252.
const std::array<char, 256>& table1252()
{
    static const std::array<char, 256> table = [] {
        static constexpr char16_t k80[32] = {
            0x20AC,
            0xFFFD,
            0x201A,
            0x0192,
            0x201E,
            0x2026,
            0x2020,
            0x2021,
            0x02C6,
            0x2030,
            0x0160,
            0x2039,
            0x0152,
            0xFFFD,
            0x017D,
            0xFFFD,
            0xFFFD,
            0x2018,
            0x2019,
            0x201C,
            0x201D,
            0x2022,
            0x2013,
            0x2014,
            0x02DC,
            0x2122,
            0x0161,
            0x203A,
            0x0153,
            0xFFFD,
            0x017E,
            0x0178,
        };
        std::array<char, 256> t {};
        for (int b = 0; b < 256; ++b) {
            char32_t u = static_cast<char32_t>(b);
            if (b >= 0x80 && b < 0xA0)
                u = k80[b - 0x80];
            t[static_cast<std::size_t>(b)] = u == 0xFFFD ? '?' : cp1251::fromUnicode(u);
        }
        return t;
    }();
    return table;
}

constexpr int hexValue(unsigned char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct HexTable {
    std::array<std::int8_t, 256> v {};
    constexpr HexTable()
    {
        for (int c = 0; c < 256; ++c)
            v[static_cast<std::size_t>(c)]
                = static_cast<std::int8_t>(hexValue(static_cast<unsigned char>(c)));
    }
    constexpr int operator[](unsigned char c) const { return v[c]; }
};
constexpr HexTable kHex;

// The byte of every two hex digits read as one little-endian 16-bit number (-1 for other pairs).
const std::int16_t* hexPairs()
{
    static const std::unique_ptr<std::int16_t[]> table = [] {
        std::unique_ptr<std::int16_t[]> t(new std::int16_t[65536]);
        for (int k = 0; k < 65536; ++k) {
            const int hi = kHex[static_cast<unsigned char>(k & 0xFF)];
            const int lo = kHex[static_cast<unsigned char>(k >> 8)];
            t[k] = static_cast<std::int16_t>((hi | lo) < 0 ? -1 : hi * 16 + lo);
        }
        return t;
    }();
    return table.get();
}

// "\\'" as the low half of a little-endian 32-bit load.
constexpr std::uint32_t kEscapeMark = '\\' | ('\'' << 8);
static_assert(std::endian::native == std::endian::little, "the escape loop reads little-endian words");

constexpr bool isLetter(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isDigit(unsigned char c) noexcept
{
    return c >= '0' && c <= '9';
}

#if defined(__SSE2__)
// Body text of a 1251 document 64 bytes at a time: plain characters, \'xx escapes and source line
// breaks are told apart for the whole chunk at once (no branch per character), the escapes decoded
// in place, and the characters gathered in order. A chunk stops before the first byte that needs
// more than that (another control word, a brace, a control character, an 8-bit byte, a malformed
// escape); the reader's loops take it from there.
constexpr std::size_t kChunk = 64;
// Bytes a chunk may read: the chunk, the quote after a last backslash and an escape begun at its
// last byte.
constexpr std::size_t kChunkReach = kChunk + 3;
// Bytes a chunk may write past its characters (the gathering stores 8 bytes at a time).
constexpr std::size_t kChunkSlack = 8;

// Each byte read as a hex digit: its value (0-15; anything in a lane that holds no digit) and
// whether it is one.
struct HexDigits {
    __m128i value;
    __m128i valid;
};

// All bytes from a to b (a <= b), as unsigned numbers.
inline __m128i inRange(__m128i v, char a, char b) noexcept
{
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(a));
    return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(b - a))), d);
}

inline HexDigits hexDigits(__m128i v) noexcept
{
    const __m128i isLetter = inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'f');
    // '0'-'9' are 0x30-0x39, 'A'-'F' and 'a'-'f' end in 1-6: nine short of their value.
    const __m128i value
        = _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x0F)), _mm_and_si128(isLetter, _mm_set1_epi8(9)));
    return { value, _mm_or_si128(inRange(v, '0', '9'), isLetter) };
}

struct Chunk {
    __m128i values[kChunk / 16]; // each byte, an escape's first byte replaced by its value
    std::uint64_t keep = 0; // the bytes that are characters: plain ones and escapes' first bytes
    std::size_t used = 0; // bytes consumed; 0 when the chunk cannot start
};

// From a chunk's masks (escapes' first bytes, bytes that are no character of their own, bytes that
// stop it): the characters to keep and the bytes consumed.
inline void settle(Chunk& c, std::uint64_t escape, std::uint64_t dropped, std::uint64_t stop) noexcept
{
    const auto length = static_cast<unsigned>(std::countr_zero(stop)); // 64 when there is none
    const std::uint64_t before = length < 64 ? (std::uint64_t { 1 } << length) - 1 : ~std::uint64_t { 0 };
    escape &= before;
    // Every escape before the stop is whole (its quote and digits are no stop bytes); one begun
    // near the end reaches into the next chunk.
    const std::uint64_t inside = (escape << 1) | (escape << 2) | (escape << 3);
    c.keep = (escape | ~dropped) & ~inside & before;
    const unsigned reach = escape != 0 ? 67u - static_cast<unsigned>(std::countl_zero(escape)) : 0u;
    c.used = std::max(length, reach);
}

// Reads the chunk at p (kChunkReach bytes readable).
inline Chunk classify(const char* p) noexcept
{
    Chunk c;
    std::uint64_t escape = 0, dropped = 0, stop = 0;
    const auto bits
        = [](__m128i m) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))); };
    // The digits two bytes on from each lane; those three bytes on are the same one lane further.
    HexDigits first[kChunk / 16];
#pragma GCC unroll 4
    for (std::size_t g = 0; g < kChunk / 16; ++g)
        first[g] = hexDigits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + g * 16 + 2)));
    const HexDigits last = hexDigits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kChunk - 16 + 3)));
#pragma GCC unroll 4
    for (std::size_t g = 0; g < kChunk / 16; ++g) {
        const auto load = [&](std::size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + g * 16 + at));
        };
        const __m128i v = load(0);
        const __m128i isBackslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
        const __m128i isEscape = _mm_and_si128(isBackslash, _mm_cmpeq_epi8(load(1), _mm_set1_epi8('\'')));
        const HexDigits& hi = first[g];
        const HexDigits lo = g + 1 < kChunk / 16 ? HexDigits { _mm_or_si128(_mm_srli_si128(first[g].value, 1),
                                                                   _mm_slli_si128(first[g + 1].value, 15)),
            _mm_or_si128(_mm_srli_si128(first[g].valid, 1), _mm_slli_si128(first[g + 1].valid, 15)) }
                                                 : last;
        const __m128i value
            = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(hi.value, 4), _mm_set1_epi8(char(0xF0))),
                _mm_and_si128(lo.value, _mm_set1_epi8(0x0F)));
        c.values[g] = _mm_or_si128(_mm_and_si128(isEscape, value), _mm_andnot_si128(isEscape, v));
        const __m128i isBreak
            = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        // Signed: the control characters and every byte from 0x80 on.
        const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
        const __m128i isStop = _mm_or_si128(
            _mm_andnot_si128(_mm_or_si128(isBreak, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))), low),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')), _mm_cmpeq_epi8(v, _mm_set1_epi8('}'))));
        escape |= bits(isEscape) << (g * 16);
        // Not a character of its own: a backslash (an escape's is kept as the escape), CR, LF.
        dropped |= bits(_mm_or_si128(isBackslash, isBreak)) << (g * 16);
        // Also a backslash that starts no escape, and an escape without two hex digits.
        stop |= bits(_mm_or_si128(_mm_or_si128(isStop, _mm_andnot_si128(isEscape, isBackslash)),
                    _mm_andnot_si128(_mm_and_si128(hi.valid, lo.valid), isEscape)))
            << (g * 16);
    }
    settle(c, escape, dropped, stop);
    return c;
}

// Decodes chunks from p on into out[n...] while they go on and `room` allows; spills to `spill`
// when the buffer fills. Returns the new n.
template <typename Gather>
inline std::size_t decodeChunks(const char*& p, const char* end, char* out, std::size_t n, std::size_t room,
    std::string& spill, Gather gather)
{
    while (static_cast<std::size_t>(end - p) >= kChunkReach) {
        if (n > room - kChunk - kChunkSlack) {
            spill.append(out, n);
            n = 0;
        }
        const Chunk c = classify(p);
        if (c.used == 0)
            break;
        n = gather(c, out, n);
        p += c.used;
    }
    return n;
}

std::size_t decodeChunksPlain(
    const char*& p, const char* end, char* out, std::size_t n, std::size_t room, std::string& spill) noexcept
{
    return decodeChunks(p, end, out, n, room, spill, [](const Chunk& c, char* to, std::size_t at) {
        alignas(16) char values[kChunk];
        for (std::size_t g = 0; g < kChunk / 16; ++g)
            _mm_store_si128(reinterpret_cast<__m128i*>(values + g * 16), c.values[g]);
        for (std::uint64_t keep = c.keep; keep != 0; keep &= keep - 1)
            to[at++] = values[std::countr_zero(keep)];
        return at;
    });
}

// For each set of lanes (a byte's bits), their indices in order, then 0x80 (an empty lane).
struct Gathers {
    std::array<std::array<std::uint8_t, 8>, 256> lanes {};
    std::array<std::uint8_t, 256> count {};
    constexpr Gathers()
    {
        for (unsigned m = 0; m < 256; ++m) {
            unsigned k = 0;
            for (unsigned b = 0; b < 8; ++b)
                if (m & (1u << b))
                    lanes[m][k++] = static_cast<std::uint8_t>(b);
            count[m] = static_cast<std::uint8_t>(k);
            for (; k < 8; ++k)
                lanes[m][k] = 0x80;
        }
    }
};
constexpr Gathers kGathers;

// The kept characters of 16 lanes, in order, to out[n...] (8 bytes of slack written past them).
__attribute__((target("ssse3"))) inline std::size_t gather16(
    __m128i values, std::uint64_t keep, char* out, std::size_t n) noexcept
{
    const auto lo = static_cast<std::uint8_t>(keep);
    const auto hi = static_cast<std::uint8_t>(keep >> 8);
    const __m128i lanes
        = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kGathers.lanes[lo])),
            _mm_add_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kGathers.lanes[hi])), _mm_set1_epi8(8)));
    const __m128i gathered = _mm_shuffle_epi8(values, lanes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), gathered);
    n += kGathers.count[lo];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_unpackhi_epi64(gathered, gathered));
    return n + kGathers.count[hi];
}

// The same loop as decodeChunks, written out: a gathering step compiled for SSSE3 is not inlined
// into a function compiled without it.
__attribute__((target("ssse3"))) std::size_t decodeChunksShuffled(
    const char*& p, const char* end, char* out, std::size_t n, std::size_t room, std::string& spill) noexcept
{
    while (static_cast<std::size_t>(end - p) >= kChunkReach) {
        if (n > room - kChunk - kChunkSlack) {
            spill.append(out, n);
            n = 0;
        }
        const Chunk c = classify(p);
        if (c.used == 0)
            break;
        for (std::size_t g = 0; g < kChunk / 16; ++g)
            n = gather16(c.values[g], c.keep >> (g * 16), out, n);
        p += c.used;
    }
    return n;
}

// The same with AVX2: the chunk is told apart in two 32-byte halves.
struct WideDigits {
    __m256i value;
    __m256i valid;
};

__attribute__((target("avx2"))) inline __m256i inRange(__m256i v, char a, char b) noexcept
{
    const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8(a));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(static_cast<char>(b - a))), d);
}

__attribute__((target("avx2"))) inline WideDigits hexDigits(__m256i v) noexcept
{
    const __m256i isLetter = inRange(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'a', 'f');
    const __m256i value = _mm256_add_epi8(
        _mm256_and_si256(v, _mm256_set1_epi8(0x0F)), _mm256_and_si256(isLetter, _mm256_set1_epi8(9)));
    return { value, _mm256_or_si256(inRange(v, '0', '9'), isLetter) };
}

// (Helpers, not lambdas: a lambda does not take its function's target.)
__attribute__((target("avx2"))) inline __m256i load32(const char* p) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline std::uint64_t bits32(__m256i m) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

__attribute__((target("avx2"))) std::size_t decodeChunksWide(
    const char*& p, const char* end, char* out, std::size_t n, std::size_t room, std::string& spill) noexcept
{
    while (static_cast<std::size_t>(end - p) >= kChunkReach) {
        if (n > room - kChunk - kChunkSlack) {
            spill.append(out, n);
            n = 0;
        }
        __m256i values[kChunk / 32];
        std::uint64_t escape = 0, dropped = 0, stop = 0;
        for (std::size_t h = 0; h < kChunk / 32; ++h) {
            const char* const q = p + h * 32;
            const __m256i v = load32(q);
            const __m256i isBackslash = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\\'));
            const __m256i isEscape
                = _mm256_and_si256(isBackslash, _mm256_cmpeq_epi8(load32(q + 1), _mm256_set1_epi8('\'')));
            const WideDigits hi = hexDigits(load32(q + 2));
            const WideDigits lo = hexDigits(load32(q + 3));
            const __m256i value = _mm256_or_si256(
                _mm256_and_si256(_mm256_slli_epi16(hi.value, 4), _mm256_set1_epi8(char(0xF0))),
                _mm256_and_si256(lo.value, _mm256_set1_epi8(0x0F)));
            values[h] = _mm256_blendv_epi8(v, value, isEscape);
            const __m256i isBreak = _mm256_or_si256(
                _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')));
            const __m256i low = _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v); // signed, as above
            const __m256i isStop = _mm256_or_si256(
                _mm256_andnot_si256(
                    _mm256_or_si256(isBreak, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t'))), low),
                _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('{')),
                    _mm256_cmpeq_epi8(v, _mm256_set1_epi8('}'))));
            escape |= bits32(isEscape) << (h * 32);
            dropped |= bits32(_mm256_or_si256(isBackslash, isBreak)) << (h * 32);
            stop
                |= bits32(_mm256_or_si256(_mm256_or_si256(isStop, _mm256_andnot_si256(isEscape, isBackslash)),
                       _mm256_andnot_si256(_mm256_and_si256(hi.valid, lo.valid), isEscape)))
                << (h * 32);
        }
        Chunk c;
        settle(c, escape, dropped, stop);
        if (c.used == 0)
            break;
        for (std::size_t h = 0; h < kChunk / 32; ++h) {
            n = gather16(_mm256_castsi256_si128(values[h]), c.keep >> (h * 32), out, n);
            n = gather16(_mm256_extracti128_si256(values[h], 1), c.keep >> (h * 32 + 16), out, n);
        }
        p += c.used;
    }
    return n;
}

#endif

// The widest way of gathering a chunk's characters that the processor has.
detail::RtfGather widestGather() noexcept
{
#if defined(__SSE2__)
    static const detail::RtfGather widest = [] {
        __builtin_cpu_init(); // in case this runs before the run-time library's own start-up
        if (__builtin_cpu_supports("avx2"))
            return detail::RtfGather::Wide;
        if (__builtin_cpu_supports("ssse3"))
            return detail::RtfGather::Shuffle;
        return detail::RtfGather::Bytes;
    }();
    return widest;
#else
    return detail::RtfGather::Bytes;
#endif
}

// Bytes that end a run of plain body text.
struct Specials {
    std::array<bool, 256> stop {};
    std::array<bool, 256> plain {}; // ASCII text taken as it is
    std::array<bool, 256> wordChar {}; // continues a control word: letter, digit or '-'
    constexpr Specials()
    {
        for (int c = 0; c < 0x20; ++c)
            stop[static_cast<std::size_t>(c)] = c != '\t';
        stop['\\'] = stop['{'] = stop['}'] = true;
        for (int c = 0; c < 0x80; ++c)
            plain[static_cast<std::size_t>(c)] = !stop[static_cast<std::size_t>(c)];
        for (int c = 0; c < 256; ++c)
            wordChar[static_cast<std::size_t>(c)]
                = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    }
};
constexpr Specials kSpecials;

// What a control word does. Words not listed here are formatting and are ignored.
enum class Op : std::uint8_t {
    Skip, // a destination without body text: the rest of the group is dropped
    FontTable, // \fonttbl: read for the code pages of the fonts
    Par, // ends a line
    Break, // ends a line that has text
    Tab,
    Char, // a fixed 1251 character
    Nothing, // a character with no 1251 form worth keeping (zero-width marks)
    Unicode, // \uN
    UcCount, // \ucN
    Bin, // \binN
    Font, // \fN
    FontCharset,
    FontCodePage, // \cpgN
    AnsiCodePage, // \ansicpgN
    DefaultFont, // \deffN
    OtherCharset, // \mac, \pc, \pca: 8-bit text that is not 1251
};

struct Word {
    Op op;
    char ch = 0;
};

const std::unordered_map<std::string_view, Word>& words()
{
    static const std::unordered_map<std::string_view, Word> map = [] {
        std::unordered_map<std::string_view, Word> m;
        for (const char* w : { "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr",
                 "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid",
                 "atnauthor", "atnref", "atndate", "object", "objdata", "objclass", "objname", "fldinst",
                 "xe", "tc", "txe", "rxe", "bkmkstart", "bkmkend", "themedata", "colorschememapping",
                 "datastore", "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator",
                 "pntext", "pntxta", "pntxtb", "listtext", "filetbl", "revtbl", "template", "userprops",
                 "docvar", "xmlnstbl", "mmathPr", "shpinst", "shprslt", "nonshppict", "fldtype", "datafield",
                 "formfield", "pgdsctbl", "passwordhash", "wgrffmtfilter", "title", "subject", "author",
                 "operator", "keywords", "comment", "doccomm", "hlinkbase", "company", "manager", "category",
                 "fchars", "lchars", "blipuid", "picprop", "protusertbl", "ftnsep", "ftnsepc", "ftncn",
                 "aftnsep", "aftnsepc", "aftncn", "pn", "sp", "sn", "sv", "do", "private" })
            m.emplace(w, Word { Op::Skip });
        m.emplace("fonttbl", Word { Op::FontTable });
        m.emplace("par", Word { Op::Par });
        m.emplace("line", Word { Op::Par });
        // A table row, a page or a section ends the text before it, but after a \par it adds no
        // empty line of its own.
        for (const char* w : { "row", "sect", "page" })
            m.emplace(w, Word { Op::Break });
        m.emplace("tab", Word { Op::Tab });
        m.emplace("cell", Word { Op::Tab });
        m.emplace("nestcell", Word { Op::Tab });
        m.emplace("emdash", Word { Op::Char, '\x97' });
        m.emplace("endash", Word { Op::Char, '\x96' });
        m.emplace("lquote", Word { Op::Char, '\x91' });
        m.emplace("rquote", Word { Op::Char, '\x92' });
        m.emplace("ldblquote", Word { Op::Char, '\x93' });
        m.emplace("rdblquote", Word { Op::Char, '\x94' });
        m.emplace("bullet", Word { Op::Char, '\x95' });
        m.emplace("emspace", Word { Op::Char, ' ' });
        m.emplace("enspace", Word { Op::Char, ' ' });
        m.emplace("qmspace", Word { Op::Char, ' ' });
        for (const char* w : { "zwj", "zwnj", "zwbo", "zwnbo", "ltrmark", "rtlmark" })
            m.emplace(w, Word { Op::Nothing });
        m.emplace("u", Word { Op::Unicode });
        m.emplace("uc", Word { Op::UcCount });
        m.emplace("bin", Word { Op::Bin });
        m.emplace("f", Word { Op::Font });
        m.emplace("fcharset", Word { Op::FontCharset });
        m.emplace("cpg", Word { Op::FontCodePage });
        m.emplace("ansicpg", Word { Op::AnsiCodePage });
        m.emplace("deff", Word { Op::DefaultFont });
        for (const char* w : { "mac", "pc", "pca" })
            m.emplace(w, Word { Op::OtherCharset });
        return m;
    }();
    return map;
}

struct FontInfo {
    long charset = -1;
    long codePage = -1;
};

// The state a group inherits from its parent and loses at its closing brace.
struct GroupState {
    CodePage cp = CodePage::Default;
    bool fontTable = false;
    std::uint32_t uc = 1; // fallback characters after \uN
};

class Reader {
public:
    Reader(bool fast, detail::RtfGather gather)
        : fast_(fast)
        , gather_(gather)
    {
    }

    // Reads the next piece of the document. Every piece but the last must end where no control word
    // or escape can go on (just after a CR or LF does); what a piece holds is not kept.
    void add(std::string_view piece)
    {
        s_ = piece;
        i_ = 0;
        skipBinary();
        if (!started_) {
            // Blanks (and a byte-order mark) before the opening brace are not text.
            if (!sawFirstPiece_ && s_.size() >= 3 && std::memcmp(s_.data(), "\xEF\xBB\xBF", 3) == 0)
                i_ = 3;
            sawFirstPiece_ = true;
            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
                ++i_;
            started_ = i_ < s_.size();
        }
        while (i_ < s_.size() && !done_) {
            if (skipDepth_ > 0)
                stepSkipped();
            else
                step();
        }
        s_ = {};
        i_ = 0;
    }

    Lines finish()
    {
        if (!line_.empty())
            lines_.push_back(std::move(line_));
        line_.clear();
        return std::move(lines_);
    }

private:
    // ---- groups ----
    void open()
    {
        stack_.push_back(state_);
        pendingFallback_ = 0;
    }

    void close()
    {
        pendingFallback_ = 0;
        if (stack_.empty()) {
            done_ = true; // a stray brace at the top: the document is over
            return;
        }
        state_ = stack_.back();
        stack_.pop_back();
        if (stack_.empty())
            done_ = true; // the document's own closing brace; what follows is not part of it
    }

    // ---- text ----
    CodePage effective(CodePage cp)
    {
        if (cp != CodePage::Default)
            return cp;
        if (defaultDirty_) {
            defaultCp_ = fontCodePage(defaultFont_);
            defaultDirty_ = false;
        }
        return defaultCp_;
    }

    CodePage fontCodePage(long font)
    {
        const auto it = fonts_.find(font);
        if (it != fonts_.end()) {
            if (it->second.codePage > 0)
                return codePageFromNumber(it->second.codePage);
            switch (it->second.charset) {
            case -1:
            case 0:
            case 1:
                break; // ANSI or default: the document's code page
            case 204:
                return CodePage::W1251;
            default:
                return CodePage::Other;
            }
        }
        return docCodePage_;
    }

    void emitByte(unsigned char b)
    {
        if (consumeFallback() || state_.fontTable)
            return;
        afterHigh_ = false;
        if (b >= 0x80) {
            switch (effective(state_.cp)) {
            case CodePage::W1252:
                b = static_cast<unsigned char>(table1252()[b]);
                break;
            case CodePage::Other:
                b = '?';
                break;
            default:
                break;
            }
        }
        line_ += static_cast<char>(b);
    }

    void emitChar(char c)
    {
        if (consumeFallback() || state_.fontTable)
            return;
        afterHigh_ = false;
        line_ += c;
    }

    // Each character after \uN up to the count of \uc is the fallback for readers that do not know
    // Unicode; it stands for the character already emitted.
    bool consumeFallback()
    {
        if (pendingFallback_ == 0)
            return false;
        --pendingFallback_;
        return true;
    }

    void endLine()
    {
        if (consumeFallback() || state_.fontTable)
            return;
        afterHigh_ = false;
        lines_.push_back(line_);
        line_.clear();
    }

    void emitUnicode(long n)
    {
        if (consumeFallback() || state_.fontTable)
            return;
        // RTF writes code points above 32767 as negative numbers.
        if (n < 0)
            n += 65536;
        const auto cp = static_cast<char32_t>(n);
        if (cp >= 0xDC00 && cp <= 0xDFFF && afterHigh_) {
            afterHigh_ = false; // the second half of a pair; the first already gave its '?'
            return;
        }
        afterHigh_ = cp >= 0xD800 && cp <= 0xDBFF;
        if (cp != U'?' && (cp > 0x10FFFF || !cp1251::canEncode(cp)))
            lossy = true; // read as '?': a rewrite would lose it
        line_ += cp1251::fromUnicode(cp > 0x10FFFF ? U'?' : cp);
    }

    // ---- the main loop outside ignored groups ----
    void step()
    {
        const auto c = static_cast<unsigned char>(s_[i_]);
        if (c == '{') {
            ++i_;
            open();
            return;
        }
        if (c == '}') {
            ++i_;
            close();
            return;
        }
        if (fast_ && pendingFallback_ == 0 && !state_.fontTable && effective(state_.cp) == CodePage::W1251
            && fastText())
            return;
        if (c == '\\') {
            controlWord();
            return;
        }
        if (c == '\r' || c == '\n' || c < 0x20) {
            if (c == '\t')
                emitChar('\t');
            ++i_;
            return;
        }
        if (pendingFallback_ == 0 && !state_.fontTable && c < 0x80) {
            // A run of plain text in one go.
            std::size_t j = i_ + 1;
            while (j < s_.size()) {
                const auto d = static_cast<unsigned char>(s_[j]);
                if (d >= 0x80 || kSpecials.stop[d])
                    break;
                ++j;
            }
            afterHigh_ = false;
            line_.append(s_.data() + i_, j - i_);
            i_ = j;
            return;
        }
        emitByte(c);
        ++i_;
    }

    // The common body text of a 1251 document in tight loops: runs of plain characters, runs of
    // \'xx escapes, source line breaks and \par. Returns false when it consumed nothing.
    bool fastText()
    {
        const char* const begin = s_.data() + i_;
        const char* const end = s_.data() + s_.size();
        const char* p = begin;
        // Decoded bytes gather here; a line that fits goes to the list in one piece.
        constexpr std::size_t kBuf = 4096;
        char buf[kBuf];
        std::size_t n = 0;
        const auto spill = [&] {
            line_.append(buf, n);
            n = 0;
        };
        for (;;) {
#if defined(__SSE2__)
            switch (gather_) {
            case detail::RtfGather::Wide:
                n = decodeChunksWide(p, end, buf, n, kBuf, line_);
                break;
            case detail::RtfGather::Shuffle:
                n = decodeChunksShuffled(p, end, buf, n, kBuf, line_);
                break;
            case detail::RtfGather::Bytes:
                n = decodeChunksPlain(p, end, buf, n, kBuf, line_);
                break;
            }
#endif
            const char* q = p;
            while (q < end && kSpecials.plain[static_cast<unsigned char>(*q)])
                ++q;
            if (q != p) {
                const auto len = static_cast<std::size_t>(q - p);
                if (len > kBuf - n) {
                    spill();
                    line_.append(p, len);
                } else {
                    std::memcpy(buf + n, p, len);
                    n += len;
                }
                p = q;
            }
            // As many escapes as the buffer and the input can take, without a check per byte.
            std::size_t room = std::min<std::size_t>(kBuf - n, static_cast<std::size_t>(end - p) / 4);
            // One 4-byte load per escape: the "\\'" mark, then both hex digits in one look-up.
            const std::int16_t* const pairs = hexPairs();
            while (room > 0) {
                std::uint32_t word;
                std::memcpy(&word, p, 4);
                const int value = pairs[word >> 16];
                if ((word & 0xFFFF) != kEscapeMark || value < 0)
                    break;
                buf[n++] = static_cast<char>(value);
                p += 4;
                --room;
            }
            if (n == kBuf)
                spill();
            if (p >= end)
                break;
            const char c = *p;
            if (c == '\\') {
                if (end - p >= 4 && p[1] == 'p' && p[2] == 'a' && p[3] == 'r'
                    && (end - p == 4 || !kSpecials.wordChar[static_cast<unsigned char>(p[4])])) {
                    if (line_.empty()) {
                        lines_.emplace_back(buf, n);
                    } else {
                        line_.append(buf, n);
                        lines_.push_back(line_);
                        line_.clear();
                    }
                    n = 0;
                    p += 4;
                    if (p < end && *p == ' ')
                        ++p;
                    continue;
                }
                if (end - p >= 4 && p[1] == '\''
                    && (kHex[static_cast<unsigned char>(p[2])] | kHex[static_cast<unsigned char>(p[3])]) >= 0)
                    continue; // the buffer was full
                break;
            }
            if (c == '\r' || c == '\n') {
                ++p;
                continue;
            }
            if (!kSpecials.plain[static_cast<unsigned char>(c)])
                break;
        }
        line_.append(buf, n);
        // A source line break alone emits nothing; anything else ends a surrogate pair's wait.
        for (const char* k = begin; k < p; ++k)
            if (*k != '\r' && *k != '\n') {
                afterHigh_ = false;
                break;
            }
        i_ = static_cast<std::size_t>(p - s_.data());
        return p != begin;
    }

    void controlWord()
    {
        ++i_; // the backslash
        if (i_ >= s_.size())
            return;
        const auto c = static_cast<unsigned char>(s_[i_]);
        if (!isLetter(c)) {
            controlSymbol(c);
            return;
        }
        const std::size_t start = i_;
        while (i_ < s_.size() && isLetter(static_cast<unsigned char>(s_[i_])))
            ++i_;
        const std::string_view name = s_.substr(start, std::min<std::size_t>(i_ - start, 32));
        bool hasParam = false;
        long param = 0;
        readParam(hasParam, param);

        const auto it = words().find(name);
        if (it == words().end()) {
            consumeFallback(); // formatting; counts as one fallback character
            return;
        }
        const Word w = it->second;
        switch (w.op) {
        case Op::Skip:
            pendingFallback_ = 0;
            skipDepth_ = 1;
            break;
        case Op::FontTable:
            state_.fontTable = true;
            break;
        case Op::Par:
            endLine();
            break;
        case Op::Break:
            if (!line_.empty())
                endLine();
            else
                consumeFallback();
            break;
        case Op::Tab:
            emitChar('\t');
            break;
        case Op::Char:
            emitChar(w.ch);
            break;
        case Op::Nothing:
            consumeFallback();
            break;
        case Op::Unicode:
            if (hasParam) {
                emitUnicode(param);
                pendingFallback_ = state_.uc;
            }
            break;
        case Op::UcCount:
            if (hasParam && param >= 0)
                state_.uc = static_cast<std::uint32_t>(param);
            break;
        case Op::Bin: {
            // Binary data is never text; skip it, however long it claims to be.
            binaryLeft_ = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
            skipBinary();
            break;
        }
        case Op::Font:
            if (!hasParam)
                break;
            if (state_.fontTable) {
                definingFont_ = param;
                // A font table larger than any real one is junk; its extra fonts read as ANSI.
                if (fonts_.size() < kMaxFonts)
                    fonts_.try_emplace(param);
                defaultDirty_ = true;
            } else {
                state_.cp = fontCodePage(param);
            }
            break;
        case Op::FontCharset:
            if (state_.fontTable && hasParam && fonts_.count(definingFont_)) {
                fonts_[definingFont_].charset = param;
                defaultDirty_ = true;
            }
            break;
        case Op::FontCodePage:
            if (state_.fontTable && hasParam && fonts_.count(definingFont_)) {
                fonts_[definingFont_].codePage = param;
                defaultDirty_ = true;
            }
            break;
        case Op::AnsiCodePage:
            if (hasParam) {
                docCodePage_ = param == 0 ? CodePage::W1251 : codePageFromNumber(param);
                defaultDirty_ = true;
            }
            break;
        case Op::DefaultFont:
            if (hasParam) {
                defaultFont_ = param;
                defaultDirty_ = true;
            }
            break;
        case Op::OtherCharset:
            docCodePage_ = CodePage::Other;
            defaultDirty_ = true;
            break;
        }
    }

    // An optional signed decimal parameter, then an optional blank that belongs to the word.
    void readParam(bool& hasParam, long& param)
    {
        bool negative = false;
        if (i_ + 1 < s_.size() && s_[i_] == '-' && isDigit(static_cast<unsigned char>(s_[i_ + 1]))) {
            negative = true;
            ++i_;
        }
        long long v = 0;
        while (i_ < s_.size() && isDigit(static_cast<unsigned char>(s_[i_]))) {
            hasParam = true;
            if (v < 100'000'000'000LL)
                v = v * 10 + (s_[i_] - '0');
            ++i_;
        }
        v = std::min(v, 2'147'483'647LL);
        param = static_cast<long>(negative ? -v : v);
        if (i_ < s_.size() && s_[i_] == ' ')
            ++i_;
    }

    void controlSymbol(unsigned char c)
    {
        ++i_;
        switch (c) {
        case '\'': {
            const int hi = i_ < s_.size() ? hexValue(static_cast<unsigned char>(s_[i_])) : -1;
            if (hi < 0)
                return;
            ++i_;
            const int lo = i_ < s_.size() ? hexValue(static_cast<unsigned char>(s_[i_])) : -1;
            if (lo < 0)
                return;
            ++i_;
            emitByte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '\\':
        case '{':
        case '}':
            emitChar(static_cast<char>(c));
            return;
        case '~':
            emitChar('\xA0');
            return; // non-breaking space
        case '_':
            emitChar('-');
            return; // non-breaking hyphen
        case '\r':
        case '\n':
            endLine();
            return; // a backslash before a line break is \par
        case '\t':
            emitChar('\t');
            return;
        case '*':
            pendingFallback_ = 0;
            skipDepth_ = 1; // an optional destination: no reader is obliged to know it
            return;
        default:
            consumeFallback();
            return; // \- (optional hyphen), \: \| and the rest
        }
    }

    // The bytes of a binary run, as far as this piece holds them.
    void skipBinary()
    {
        const std::size_t n = std::min(binaryLeft_, s_.size() - i_);
        i_ += n;
        binaryLeft_ -= n;
    }

    // ---- inside a group that holds no body text: only braces, escapes and \bin matter ----
    void stepSkipped()
    {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '{') {
                ++i_;
                ++skipDepth_;
            } else if (c == '}') {
                ++i_;
                if (--skipDepth_ == 0) {
                    close();
                    return;
                }
            } else if (c == '\\') {
                ++i_;
                if (i_ >= s_.size())
                    return;
                if (!isLetter(static_cast<unsigned char>(s_[i_]))) {
                    ++i_; // an escaped brace or backslash is no group boundary
                    continue;
                }
                const std::size_t start = i_;
                while (i_ < s_.size() && isLetter(static_cast<unsigned char>(s_[i_])))
                    ++i_;
                const std::string_view name = s_.substr(start, i_ - start);
                bool hasParam = false;
                long param = 0;
                readParam(hasParam, param);
                if (name == "bin" && hasParam && param > 0) {
                    binaryLeft_ = static_cast<std::size_t>(param);
                    skipBinary();
                }
            } else {
                // Jump to the next byte that can matter.
                const char* p = s_.data() + i_;
                const char* end = s_.data() + s_.size();
                while (p < end && *p != '{' && *p != '}' && *p != '\\')
                    ++p;
                i_ = static_cast<std::size_t>(p - s_.data());
            }
        }
    }

    std::string_view s_; // the piece being read
    bool sawFirstPiece_ = false;
    bool started_ = false; // past the blanks before the document
    std::size_t binaryLeft_ = 0; // bytes of a binary run still to skip
    bool fast_;
    detail::RtfGather gather_; // how the fast path gathers a chunk's characters
    std::size_t i_ = 0;
    bool done_ = false;
    Lines lines_;
    std::string line_;

    GroupState state_;
    std::vector<GroupState> stack_;
    std::size_t skipDepth_ = 0;
    std::uint32_t pendingFallback_ = 0;
    bool afterHigh_ = false; // the last character emitted was the first half of a UTF-16 pair

public:
    bool lossy = false; // a \uN character had no 1251 byte

    CodePage docCodePage_ = CodePage::W1251;
    CodePage defaultCp_ = CodePage::W1251; // the default font's, valid unless defaultDirty_
    bool defaultDirty_ = true;
    long defaultFont_ = 0;
    long definingFont_ = 0;
    static constexpr std::size_t kMaxFonts = 4096;
    std::unordered_map<long, FontInfo> fonts_;
};

} // namespace

bool isRtf(std::string_view bytes) noexcept
{
    std::size_t i = 0;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.substr(i, 5) == "{\\rtf";
}

bool formShows(std::string_view start) noexcept
{
    if (start.size() < 3)
        return false;
    std::size_t i = start.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < start.size() && (start[i] == ' ' || start[i] == '\t' || start[i] == '\r' || start[i] == '\n'))
        ++i;
    return start.size() - i >= 5;
}

namespace {

Lines parseRtfWith(std::string_view bytes, bool* lossless, bool fast, detail::RtfGather gather)
{
    Reader reader(fast, gather);
    reader.add(bytes);
    Lines lines = reader.finish();
    if (lossless)
        *lossless = !reader.lossy;
    return lines;
}

} // namespace

struct RtfPieces::State {
    Reader reader { true, widestGather() };
};

RtfPieces::RtfPieces()
    : state_(std::make_unique<State>())
{
}

RtfPieces::~RtfPieces() = default;

void RtfPieces::add(std::string_view piece)
{
    state_->reader.add(piece);
}

Lines RtfPieces::finish(bool* lossless)
{
    Lines lines = state_->reader.finish();
    if (lossless)
        *lossless = !state_->reader.lossy;
    return lines;
}

Lines parseRtf(std::string_view bytes, bool* lossless)
{
    return parseRtfWith(bytes, lossless, true, widestGather());
}

Lines detail::parseRtfGeneral(std::string_view bytes, bool* lossless)
{
    return parseRtfWith(bytes, lossless, false, detail::RtfGather::Bytes);
}

Lines detail::parseRtfGathering(std::string_view bytes, RtfGather gather, bool* lossless)
{
    return parseRtfWith(bytes, lossless, true, std::min(gather, widestGather()));
}

} // namespace kvelar::text
