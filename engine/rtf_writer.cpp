// Writing lines as an RTF document in code page 1251.
//
// The form is what a rich-edit control of the old platform writes: a Cyrillic font table, every
// byte above 0x7F as a \'xx escape, one \par per line. Word processors open it with the same
// lines, and the reader gives back every line byte for byte, control characters included.

#include "text_formats.h"

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>

namespace kvelar::text {
namespace {

constexpr std::string_view kHeader
    = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs16 ";
constexpr std::string_view kLineEnd = "\\par\r\n";
constexpr std::string_view kFooter = "}\r\n";

// The RTF form of every byte (the byte itself for most) and its length less one.
struct Escapes {
    std::array<std::array<char, 8>, 256> text {};
    std::array<unsigned char, 256> length {}; // 0 for a byte written as it is
    std::array<unsigned char, 256> extra {}; // bytes beyond the one of the character itself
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

// Escapes are copied eight bytes at a time; this slack keeps the last one inside the buffer.
constexpr std::size_t kSlack = sizeof(kEscapes.text[0]);

// Writes the RTF form of `line` at w; returns the end. Room for line.size() * 5 bytes plus the
// slack of one escape must be there.
char* putLine(char* w, std::string_view line) noexcept
{
    // Without a branch per byte: every byte copies its form (itself, for most) and moves on by
    // the form's length.
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        std::memcpy(w, kEscapes.text[b].data(), kSlack);
        w += kEscapes.extra[b] + 1u;
    }
    return w;
}

char* put(char* w, std::string_view piece) noexcept
{
    std::memcpy(w, piece.data(), piece.size());
    return w + piece.size();
}

// Adds offsets to a list of them (when there is one), and drops the whole list when an offset
// does not fit its entries.
class OffsetRecorder {
public:
    explicit OffsetRecorder(RtfOffsets* offsets) noexcept
        : offsets_(offsets)
    {
    }
    void operator()(std::uint64_t offset)
    {
        if (!offsets_)
            return;
        if (offset > std::numeric_limits<RtfOffsets::value_type>::max()) {
            offsets_->clear();
            offsets_->shrink_to_fit();
            offsets_ = nullptr;
            return;
        }
        offsets_->push_back(static_cast<RtfOffsets::value_type>(offset));
    }

private:
    RtfOffsets* offsets_;
};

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
    std::string out(size + kSlack, '\0');
    char* w = put(out.data(), kHeader);
    for (const auto& line : lines)
        w = put(putLine(w, line), kLineEnd);
    put(w, kFooter);
    out.resize(size);
    return out;
}

std::string writeRtfTail(const Lines& lines, std::size_t from, std::uint64_t at, RtfOffsets* offsets)
{
    std::size_t size = kFooter.size();
    for (std::size_t i = from; i < lines.size(); ++i) {
        size += lines[i].size() + kLineEnd.size();
        for (const char c : lines[i])
            size += kEscapes.extra[static_cast<unsigned char>(c)];
    }
    std::string out(size + kSlack, '\0');
    char* const begin = out.data();
    char* w = begin;
    OffsetRecorder record(offsets);
    for (std::size_t i = from; i < lines.size(); ++i) {
        record(at + static_cast<std::size_t>(w - begin));
        w = put(putLine(w, lines[i]), kLineEnd);
    }
    record(at + static_cast<std::size_t>(w - begin));
    put(w, kFooter);
    out.resize(size);
    return out;
}

std::size_t rtfClosingSize() noexcept
{
    return kFooter.size();
}

void writeRtf(const Lines& lines, const std::function<void(std::string_view)>& output, RtfOffsets* offsets,
    const RtfCopies* copies)
{
    // Small enough to stay in the processor's cache until the file takes it.
    constexpr std::size_t kPiece = 256 * 1024;
    constexpr std::size_t kMaxForm = 5; // the longest form of one byte ("\\tab ")
    constexpr std::size_t kSegment = (kPiece - kSlack - kLineEnd.size()) / kMaxForm;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    char* const begin = buffer.get();
    char* const end = begin + kPiece - kSlack; // the last escape's slack stays inside
    std::uint64_t done = 0; // bytes handed out before the buffer's
    char* w = put(begin, kHeader);
    const auto flush = [&] {
        output({ begin, static_cast<std::size_t>(w - begin) });
        done += static_cast<std::size_t>(w - begin);
        w = begin;
    };
    if (offsets) {
        offsets->clear();
        offsets->reserve(lines.size() + 1);
    }
    OffsetRecorder record(offsets);
    auto run = copies ? copies->runs.begin() : std::vector<RtfRun>::const_iterator {};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (copies && run != copies->runs.end() && run->first == i) {
            // Lines the earlier document holds: their bytes are copied from it.
            const RtfOffsets& from = copies->offsets;
            const std::uint64_t start = from[run->from];
            const std::uint64_t length = from[run->from + run->count] - start;
            flush();
            for (std::size_t k = 0; k < run->count; ++k)
                record(done + (from[run->from + k] - start));
            copies->copy(start, length);
            done += length;
            i += run->count - 1;
            ++run;
            continue;
        }
        record(done + static_cast<std::size_t>(w - begin));
        std::string_view line = lines[i];
        // A line longer than a piece is written in segments that each fit an empty buffer.
        while (!line.empty()) {
            const std::string_view segment = line.substr(0, kSegment);
            if (static_cast<std::size_t>(end - w) < segment.size() * kMaxForm + kLineEnd.size())
                flush();
            w = putLine(w, segment);
            line.remove_prefix(segment.size());
        }
        if (static_cast<std::size_t>(end - w) < kLineEnd.size())
            flush();
        w = put(w, kLineEnd);
    }
    record(done + static_cast<std::size_t>(w - begin));
    if (static_cast<std::size_t>(end - w) < kFooter.size())
        flush();
    w = put(w, kFooter);
    flush();
}

} // namespace kvelar::text
