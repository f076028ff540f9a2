/*
 * Reads and builds single lines of the phrase base by scanning for its five reserved characters.
 * key cuts the text before the first '^', reply walks the ';' separators to cut out one reply and
 * the delayed part after a '|', and withReply appends a reply while keeping a final '@' last. The
 * searches call answers first, so reply is only asked for lines that have a '^' and at least one
 * ';'.
 */
#include "phrase_grammar.h"

#include <algorithm>

namespace kvelar::phrase {

bool isReserved(char c) noexcept
{
    return c == kKeyEnd || c == kBranch || c == kReplyEnd || c == kExitMark || c == kDelayed;
}

bool hasReserved(std::string_view text) noexcept
{
    return std::any_of(text.begin(), text.end(), isReserved);
}

std::optional<std::string_view> key(std::string_view line) noexcept
{
    const auto caret = line.find(kKeyEnd);
    if (caret == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, caret);
}

int branchDepth(std::string_view line) noexcept
{
    const auto first = line.find_first_not_of(kBranch);
    return static_cast<int>(first == std::string_view::npos ? line.size() : first);
}

int replyCount(std::string_view line) noexcept
{
    return static_cast<int>(std::count(line.begin(), line.end(), kReplyEnd));
}

bool answers(std::string_view line) noexcept
{
    const auto caret = line.find(kKeyEnd);
    return caret != std::string_view::npos && caret + 1 < line.size() && replyCount(line) > 0;
}

bool hasExitMark(std::string_view line) noexcept
{
    return !line.empty() && line.back() == kExitMark;
}

Reply reply(std::string_view line, int number)
{
    std::size_t start = 0;
    if (number <= 1) {
        // On a line with no '^', npos + 1 wraps to 0 and the reply is read from the line's start.
        start = line.find(kKeyEnd) + 1;
    } else {
        // Reply c starts after the (c-1)-th ';' of the whole line.
        int seen = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // When the line has fewer than number - 1 ';', start stays 0 and the reply is read
            // from the line's start.
            if (line[i] == kReplyEnd && ++seen == number - 1) {
                start = i + 1;
                break;
            }
        }
    }
    Reply out;
    // For "K^a;b|c;d;" reply 2 starts at 'b' and stops at the '|', giving text "b" and delayed
    // "c"; reply 3 starts after the second ';' and gives "d".
    const auto end = line.find_first_of(";|", start);
    out.text = std::string(line.substr(start, end == std::string_view::npos ? line.npos : end - start));
    if (end != std::string_view::npos && line[end] == kDelayed) {
        const auto dStart = end + 1;
        const auto dEnd = line.find(kReplyEnd, dStart);
        out.delayed
            = std::string(line.substr(dStart, dEnd == std::string_view::npos ? line.npos : dEnd - dStart));
    }
    return out;
}

std::string withReply(std::string_view line, std::string_view reply)
{
    std::string out;
    out.reserve(line.size() + reply.size() + 1);
    const bool mark = hasExitMark(line);
    // The exit mark is held back here and pushed again after the new ';', so "K^a;@" plus "b"
    // becomes "K^a;b;@".
    out.append(line.substr(0, mark ? line.size() - 1 : line.size()));
    out.append(reply);
    out.push_back(kReplyEnd);
    if (mark)
        out.push_back(kExitMark);
    return out;
}

} // namespace kvelar::phrase
