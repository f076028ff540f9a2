#pragma once

// Cuts kvelar-chat's standard input into lines, in time linear in the input: a line longer than
// the window's input line would hold is refused as soon as it is known to be too long, and the
// rest of it is read away without being kept. A UTF-8 byte-order mark at the very start is not
// text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvelar::chat {

class LineReader {
public:
    // The window's input line holds 255 characters.
    static constexpr std::size_t kMaxCharacters = 255;

    struct Line {
        bool tooLong = false;
        std::string text; // UTF-8 without its line break (CR LF or LF); empty when tooLong
    };

    // Takes the next bytes of input; appends each line they complete to `out`.
    void feed(std::string_view bytes, std::vector<Line>& out);
    // End of input: a last line without its line break still counts. Appends it, if any.
    void finish(std::vector<Line>& out);

private:
    void feedStart(std::vector<Line>& out); // the first bytes, without a byte-order mark
    void complete(std::vector<Line>& out);

    std::string pending_; // the unfinished line (at most a few hundred bytes)
    std::size_t characters_ = 0; // UTF-8 characters in pending_
    bool discarding_ = false; // the rest of a line already refused as too long
    bool atStart_ = true; // a byte-order mark may still come
};

} // namespace kvelar::chat
