#pragma once

// The rich-text line list: an ordered list of Windows-1251 lines, loaded from an RTF document or
// plain text and saved as an RTF document with one paragraph per line. The working buffer, the
// transcript and the exchange buffer are line lists; so is every knowledge-base file on disk.

#include "lines.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvelar {

// Parsing and writing of file contents (no file access).
namespace text {
// Longest text that line(i) yields.
inline constexpr std::size_t kMaxLineLength = 4096;

bool isRtf(std::string_view bytes) noexcept;          // starts (after blanks) with "{\rtf"
// One line per paragraph; never throws on junk. *lossless as for parsePlain (a \uN character
// that 1251 cannot hold).
Lines parseRtf(std::string_view bytes, bool* lossless = nullptr);
// CR LF, lone CR, lone LF; UTF-8 text and UTF-16 with its byte-order mark -> 1251. *lossless (when
// given) becomes false when a character had no 1251 byte and was read as '?'.
Lines parsePlain(std::string_view bytes, bool* lossless = nullptr);
Lines parse(std::string_view bytes, bool* lossless = nullptr); // RTF or plain, as the content says
std::string writeRtf(const Lines& lines);             // 1251 RTF, one \par per line
// What a document of `lines` holds after the document of its first `from` lines less that one's
// closing part: the form of lines from `from` on and the closing part. A document of the first
// `from` lines, cut before its last rtfClosingSize() bytes, followed by this is writeRtf(lines).
std::string writeRtfTail(const Lines& lines, std::size_t from);
std::size_t rtfClosingSize() noexcept; // its first byte is the brace that ends the document
// The same text handed to `output` in pieces of a few hundred kilobytes, so that a large list
// never needs a buffer of the file's size.
void writeRtf(const Lines& lines, const std::function<void(std::string_view)>& output);
} // namespace text

class LineList {
public:
    LineList();

    // Replaces the whole content with the file's lines. Throws PlatformError::cannotOpen(name).
    // A file unchanged on disk since it was last parsed (files::Stamp) is not parsed again.
    void load(std::string_view fileName);

    // Writes the whole list as an RTF document (durable, atomic). Throws
    // PlatformError::cannotCreate(name) and leaves the old file whole; also, with the reason
    // "characters outside the code page", when the file was read with characters that 1251 cannot
    // hold (its lines carry '?' for them), so that nothing is lost without a word.
    void save(std::string_view fileName) const;
    // The same save for a file whose old content is given up on purpose (the exchange file, which
    // takes the bot's reply in place of the line it held): no check of what it held.
    void saveOver(std::string_view fileName) const;

    // Number of lines; an empty last line is not counted.
    int count() const noexcept;

    // Line i, at most text::kMaxLineLength characters; the empty text at or past the end (and for
    // a negative i). Never throws.
    std::string line(int i) const;

    // Line i uncut, for code that rewrites lines (learning must never shorten a stored line).
    // Precondition: 0 <= i < count() (outside it: the empty text).
    std::string_view fullLine(int i) const;

    void append(std::string_view text);
    // Removes line i; later lines move up. Throws PlatformError::listIndex(i) when out of range.
    void remove(int i);
    void clear();

    // All stored lines (including an empty last line, if any).
    const Lines& lines() const noexcept;
    void setLines(Lines lines);

    // The content as shared, immutable data: loading an unchanged file hands out the same
    // snapshot, so derived data (a search index) can be cached against its address.
    std::shared_ptr<const Lines> snapshot() const noexcept { return lines_; }

    // Forgets every parsed file, so that the next load of each reads and parses it again.
    // Nothing in the program needs this; measurements do.
    static void forgetParsedFiles();

private:
    Lines& mutableLines();
    std::shared_ptr<const Lines> lines_;
};

} // namespace kvelar
