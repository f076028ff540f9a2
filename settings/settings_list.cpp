/*
 * Keeps Config.ini as a vector of 1251 lines. loadFromBytes cuts the bytes at the first NUL,
 * converts UTF-8 to 1251 when the bytes look like UTF-8, and splits on every line-break form.
 * rowValue reads a line by its 1-based number, setByKey replaces or appends a line by its
 * case-insensitive name part, and serialise and save write every line back with CR LF. Rows are
 * found by position, so setByKey never inserts or removes a line in the middle. toInteger parses
 * the numbers stored in the rows.
 */
#include "settings_list.h"

#include "codepage.h"
#include "errors.h"
#include "files.h"

#include <cstdint>
#include <limits>

namespace kvelar {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The name part of a line: the text before its first '='. A line without '=' has no name part.
bool namePart(const std::string& line, std::string_view& name)
{
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    name = std::string_view(line).substr(0, eq);
    return true;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (cp1251::upper(a[i]) != cp1251::upper(b[i]))
            return false;
    return true;
}

void appendOneLine(std::string& out, std::string_view text)
{
    for (char c : text)
        out.push_back(c == '\r' || c == '\n' || c == '\0' ? ' ' : c);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void SettingsList::load(std::string_view fileName)
{
    // Cleared first so that, when readAll throws, the list is left empty and does not keep the
    // previous file.
    lines_.clear();
    loadFromBytes(files::readAll(fileName));
}

void SettingsList::loadFromBytes(std::string_view bytes)
{
    std::vector<std::string> lines;

    // The NUL cut comes before the encoding check, so bytes after a NUL neither reach a line nor
    // affect whether the text counts as UTF-8.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);

    // A Linux editor writes UTF-8; an old file is 1251, which is practically never valid UTF-8.
    std::string converted;
    if (cp1251::looksLikeUtf8Text(bytes)) {
        // The byte-order mark is stripped only when the text is taken as UTF-8; otherwise its
        // bytes stay at the start of row 1.
        if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            bytes.remove_prefix(kUtf8Bom.size());
        converted = cp1251::fromUtf8(bytes);
        // bytes now views converted, which lives until the function returns, so the splitting
        // below reads the 1251 form.
        bytes = converted;
    }

    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            // CR LF counts as one break, and a lone CR or LF as one each: "a\r\n\nb" gives "a",
            // "", "b".
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Text after the last break becomes a final line. A trailing break adds no empty line, so
    // "a\n" and "a" both give one line, and empty input gives an empty list.
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));

    // The list is built aside and moved in whole, so lines_ is replaced in one step.
    lines_ = std::move(lines);
}

std::string SettingsList::rowValue(int n) const
{
    // An empty list, as from an empty file, answers every row with empty text instead of throwing.
    if (lines_.empty())
        return {};
    // Rows count from 1, while the error carries the zero-based index: row 32 of a 31-line list
    // reports index 31.
    if (n < 1 || static_cast<std::size_t>(n) > lines_.size())
        throw PlatformError::listIndex(static_cast<long>(n) - 1);
    const std::string& line = lines_[static_cast<std::size_t>(n - 1)];
    const auto eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(eq + 1);
}

void SettingsList::setByKey(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    appendOneLine(line, key);
    line.push_back('=');
    appendOneLine(line, value);
    // The key is matched in its stored form, with CR, LF and NUL already turned into blanks, so a
    // key cleaned on an earlier write is found again.
    const std::string_view storedKey = std::string_view(line).substr(0, key.size());

    // Only the first matching line is replaced; a later line with the same name stays as it is.
    // Lines without '=' never match.
    for (auto& existing : lines_) {
        std::string_view name;
        if (namePart(existing, name) && equalIgnoringCase(name, storedKey)) {
            existing = std::move(line);
            return;
        }
    }
    lines_.push_back(std::move(line));
}

std::string SettingsList::serialise() const
{
    std::size_t total = 0;
    for (const auto& line : lines_)
        total += line.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void SettingsList::save(std::string_view fileName) const
{
    files::writeAll(fileName, serialise());
}

int toInteger(std::string_view text)
{
    // fail builds the error without throwing it, so each rejection reads throw fail() and the
    // error holds the whole text given.
    const auto fail = [&] { return PlatformError::notAnInteger(text); };

    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') // leading blanks are skipped, trailing ones are not
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    std::uint64_t magnitude = 0;
    // A '$' or "0x"/"0X" after the sign selects hexadecimal; the sign is then applied to the
    // resulting 32-bit pattern.
    if (i < text.size()
        && (text[i] == '$'
            || (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')))) {
        // Hexadecimal covers the whole 32-bit pattern: "$FFFFFFFF" is -1, as the platform reads it.
        i += text[i] == '$' ? 1 : 2;
        // A bare prefix such as "$" or "-0x" has no digits and is rejected.
        if (i == text.size())
            throw fail();
        for (; i < text.size(); ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                throw fail();
            magnitude = magnitude * 16 + static_cast<unsigned>(d);
            // Checked after every digit, so magnitude never exceeds 36 bits and cannot wrap:
            // "$100000000" fails on its ninth digit.
            if (magnitude > 0xFFFFFFFFu)
                throw fail();
        }
        auto bits = static_cast<std::uint32_t>(magnitude);
        // Negation works on the unsigned pattern: "-$1" gives 0xFFFFFFFF, read as -1, and
        // "-$FFFFFFFF" gives 1.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    // Blanks or a sign with no digits after them fail here, as does empty text.
    if (i == text.size())
        throw fail();
    // A negative number may reach one past the positive maximum: "-2147483648" is accepted, while
    // "2147483648" fails.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            throw fail();
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude > limit)
            throw fail();
    }
    // Negated in 64 bits, so a magnitude of 2147483648 becomes the lowest int without signed
    // overflow.
    return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

} // namespace kvelar
