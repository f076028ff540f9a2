// Plain text, and the choice between plain text and RTF.

#include "text_formats.h"

#include "codepage.h"

#include <cstring>

namespace kvelar {

namespace text {

namespace {

// UTF-16 text after its byte-order mark, in 1251. *lossless becomes false when a character has no
// 1251 byte (or a surrogate has no partner).
std::string fromUtf16(std::string_view bytes, bool bigEndian, bool* lossless)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t k) {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        char32_t cp = unit(k);
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 3 < bytes.size() && unit(k + 2) >= 0xDC00
            && unit(k + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
            k += 2;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp1251::canEncode(cp) && cp != 0xFFFD) {
            out += cp1251::fromUnicode(cp);
        } else {
            out += '?';
            *lossless = false;
        }
    }
    if (bytes.size() % 2 != 0)
        *lossless = false;
    return out;
}

} // namespace

Lines parsePlain(std::string_view bytes, bool* lossless)
{
    bool kept = true;
    std::string converted;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // UTF-16, as Windows editors save "Unicode" text; only its byte-order mark tells it.
        converted = fromUtf16(bytes.substr(2), bytes[0] == '\xFE', &kept);
        bytes = converted;
    } else if (cp1251::looksLikeUtf8Text(bytes)) {
        // A Linux editor's file. Its byte-order mark, if any, is not text.
        if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0)
            bytes.remove_prefix(3);
        converted = cp1251::fromUtf8(bytes, &kept);
        bytes = converted;
    }
    if (lossless)
        *lossless = kept;
    Lines lines;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        lines.push_back({ start, static_cast<std::size_t>(p - start) });
        if (p < end) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            ++p;
        }
    }
    return lines;
}

Lines parse(std::string_view bytes, bool* lossless)
{
    if (isRtf(bytes))
        return parseRtf(bytes, lossless);
    return parsePlain(bytes, lossless);
}

} // namespace text

} // namespace kvelar
