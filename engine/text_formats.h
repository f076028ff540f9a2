#pragma once

// The file formats of line lists, without file access: RTF documents (read from what word
// processors and rich-edit controls write; written as the program's own form) and plain text.
// The reader is rtf_reader.cpp, the writer rtf_writer.cpp, plain text and the choice between the
// two text_formats.cpp.

#include "lines.h"

#include <cstddef>
#include <cstdint>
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

bool isRtf(std::string_view bytes) noexcept; // starts (after blanks) with "{\rtf"
// Whether isRtf can already tell from these first bytes of a file what the whole file is: five
// bytes past the byte-order mark and the blanks that may come first.
bool formShows(std::string_view start) noexcept;
// One line per paragraph; never throws on junk. *lossless as for parsePlain (a \uN character
// that 1251 cannot hold).
Lines parseRtf(std::string_view bytes, bool* lossless = nullptr);
// CR LF, lone CR, lone LF; UTF-8 text and UTF-16 with its byte-order mark -> 1251. *lossless (when
// given) becomes false when a character had no 1251 byte and was read as '?'.
Lines parsePlain(std::string_view bytes, bool* lossless = nullptr);
Lines parse(std::string_view bytes, bool* lossless = nullptr); // RTF or plain, as the content says
// parseRtf of a document handed over in pieces, so that a file is read in pieces into one small
// buffer and never held whole. Each piece but the last must end just after a CR or LF (no control
// word, escape or parameter goes on past one); the pieces need not outlive add().
class RtfPieces {
public:
    RtfPieces();
    ~RtfPieces();
    RtfPieces(const RtfPieces&) = delete;
    RtfPieces& operator=(const RtfPieces&) = delete;
    void add(std::string_view piece);
    Lines finish(bool* lossless = nullptr); // once, after the last piece

private:
    struct State;
    std::unique_ptr<State> state_;
};
std::string writeRtf(const Lines& lines); // 1251 RTF, one \par per line
// Where each line's form starts in a document writeRtf() wrote, and as a last entry where its
// closing part starts: one more entry than the document has lines. (A document of 4 GiB or more
// gets none.)
using RtfOffsets = std::vector<std::uint32_t>;

// What a document of `lines` holds after the document of its first `from` lines less that one's
// closing part: the form of lines from `from` on and the closing part. A document of the first
// `from` lines, cut before its last rtfClosingSize() bytes, followed by this is writeRtf(lines).
// *offsets (when given) gains the offsets of lines from `from` on and of the closing part, for a
// tail that starts at byte `at` of its document.
std::string writeRtfTail(
    const Lines& lines, std::size_t from, std::uint64_t at = 0, RtfOffsets* offsets = nullptr);
std::size_t rtfClosingSize() noexcept; // its first byte is the brace that ends the document

// Lines [first, first + count) of a list that are lines [from, from + count) of a document the
// program wrote earlier.
struct RtfRun {
    std::size_t first = 0;
    std::size_t from = 0;
    std::size_t count = 0;
};

// Runs of lines that an earlier document holds, its offsets, and how to copy its bytes:
// copy(offset, length) appends them to the output after the pieces handed out so far.
struct RtfCopies {
    const RtfOffsets& offsets;
    const std::vector<RtfRun>& runs; // ascending, apart, within both lists
    std::function<void(std::uint64_t offset, std::uint64_t length)> copy;
};

// The same text handed to `output` in pieces of a few hundred kilobytes, so that a large list
// never needs a buffer of the file's size. *offsets (when given) receives the document's offsets.
// With `copies`, the runs' lines are copied from the earlier document instead of being written
// again; the output is the same.
void writeRtf(const Lines& lines, const std::function<void(std::string_view)>& output,
    RtfOffsets* offsets = nullptr, const RtfCopies* copies = nullptr);

namespace detail {
// parseRtf without the reader's fast path for the body text of 1251 documents (runs of plain
// characters, \'xx escapes and \par, decoded in tight loops): every byte takes the general path.
// The two must give the same lines; checks compare them.
Lines parseRtfGeneral(std::string_view bytes, bool* lossless = nullptr);
// How the fast path gathers the characters of each 64-byte chunk of body text: one by one (SSE2
// alone), 16 lanes at a time with SSSE3's byte shuffle, or with the chunk told apart in 32-byte
// halves with AVX2. parseRtf takes the widest the processor has; all must read alike.
enum class RtfGather { Bytes, Shuffle, Wide };
// parseRtf gathering the given way, or the widest the processor has if that is narrower.
Lines parseRtfGathering(std::string_view bytes, RtfGather gather, bool* lossless = nullptr);
} // namespace detail
} // namespace text

} // namespace kvelar
