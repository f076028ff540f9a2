/*
 * Splits input bytes into lines, keeping the unfinished line in pending_ and counting its UTF-8
 * characters as they arrive. Until the first three bytes or a line break have come, everything is
 * buffered; feedStart() then drops a byte-order mark and replays the bytes through feed(). A line
 * that grows past the limit is reported once as too long, and the rest of it up to the next LF is
 * skipped. finish() treats any leftover as a last line.
 */
#include "line_reader.h"

namespace kvelar::chat {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuationByte(char c) noexcept
{
    // A byte of the form 10xxxxxx continues a character. Counting the other bytes counts
    // characters, so "я" (D1 8F) counts as one.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void LineReader::feed(std::string_view bytes, std::vector<Line>& out)
{
    if (atStart_) {
        // Wait for three bytes (or a line break) before deciding whether a mark opens the input.
        pending_.append(bytes);
        // For example, a first read of just "\xEF\xBB" is held until a third byte shows whether it
        // is a mark.
        if (pending_.size() < kByteOrderMark.size() && pending_.find('\n') == std::string::npos)
            return;
        feedStart(out);
        return;
    }
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, nl);
        if (!discarding_) {
            for (const char c : piece)
                characters_ += isContinuationByte(c) ? 0 : 1;
            // One character more than the limit may be the CR of a CR LF.
            if (characters_ > kMaxCharacters + 1) {
                discarding_ = true;
                pending_.clear();
                pending_.shrink_to_fit();
                // The too-long line is reported here, so complete() adds nothing for it and only
                // resets the state.
                out.push_back({ true, {} });
            } else {
                pending_.append(piece);
            }
        }
        if (nl == std::string_view::npos)
            return;
        complete(out);
        bytes.remove_prefix(nl + 1);
    }
}

void LineReader::feedStart(std::vector<Line>& out)
{
    std::string start;
    start.swap(pending_);
    atStart_ = false;
    std::string_view rest(start);
    // At finish, fewer than three bytes such as "\xEF\xBB" are not a mark and stay as text.
    if (rest.starts_with(kByteOrderMark))
        rest.remove_prefix(kByteOrderMark.size());
    feed(rest, out);
}

void LineReader::complete(std::vector<Line>& out)
{
    if (!discarding_) {
        if (!pending_.empty() && pending_.back() == '\r') {
            pending_.pop_back();
            // The CR counted as a character, so the count goes down with it.
            --characters_;
        }
        if (characters_ > kMaxCharacters)
            out.push_back({ true, {} });
        else
            out.push_back({ false, std::move(pending_) });
    }
    pending_.clear();
    characters_ = 0;
    discarding_ = false;
}

void LineReader::finish(std::vector<Line>& out)
{
    if (atStart_)
        feedStart(out);
    // characters_ can be nonzero with an empty pending_ while a refused line is being skipped;
    // complete() then only resets the state.
    if (!pending_.empty() || characters_ > 0)
        complete(out);
}

} // namespace kvelar::chat
