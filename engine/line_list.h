#pragma once

// The rich-text line list: an ordered list of Windows-1251 lines, loaded from an RTF document or
// plain text and saved as an RTF document with one paragraph per line. The working buffer, the
// transcript and the exchange buffer are line lists; so is every knowledge-base file on disk.

#include "lines.h"
#include "text_formats.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvelar {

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
