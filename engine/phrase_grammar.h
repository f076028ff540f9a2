#pragma once

// The grammar of the phrase base "Base\Words.Dat": keys, replies, delayed parts, branch lines and
// the exit mark. Pure functions over one line (Windows-1251); no file access.

#include <optional>
#include <string>
#include <string_view>

namespace kvelar::phrase {

inline constexpr char kKeyEnd = '^';
inline constexpr char kReplyEnd = ';';
inline constexpr char kDelayed = '|';
inline constexpr char kExitMark = '@';
inline constexpr char kBranch = '_';

// True when c is one of the five characters that structure Words.Dat.
bool isReserved(char c) noexcept;
bool hasReserved(std::string_view text) noexcept;

// The text before the first '^'; nullopt for a line without '^' (it has no key, matches nothing).
std::optional<std::string_view> key(std::string_view line) noexcept;

// Number of leading '_' (0 for a main line).
int branchDepth(std::string_view line) noexcept;

// Number of replies: the ';' characters of the whole line.
int replyCount(std::string_view line) noexcept;

// True when the searches may answer from this line: it has a '^' that is not its last character
// and at least one reply. (A line "KEY^text" with no ';' has nothing to choose from.)
bool answers(std::string_view line) noexcept;

// True when the line's very last character is the exit mark.
bool hasExitMark(std::string_view line) noexcept;

struct Reply {
    std::string text; // up to the next ';' or '|'
    std::string delayed; // after a '|' up to the next ';', else empty
};
// Reply number (1..replyCount) of an answering line.
Reply reply(std::string_view line, int number);

// The line with one more reply: reply + ";" at its end, or just before a final exit mark so that
// the mark stays the line's last character.
std::string withReply(std::string_view line, std::string_view reply);

} // namespace kvelar::phrase
