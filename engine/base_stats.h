#pragma once

// The three small timer steps that belong to the knowledge base: the start-up count (status bar),
// the statistics (menu captions) and the reserved-character guard of the input line.

#include <string>

namespace kvelar {

struct BaseCount {
    int mainPhrases = 0;
    int branches = 0;
};
// Loads "Base\Words.Dat" and counts lines 1..last: '_' first is a branch, anything else a main
// phrase. Throws PlatformError when the file cannot be opened.
BaseCount countBase();
// "Программе известно:   [главные фразы - N   ветки - M]" (1251).
std::string baseCountText(const BaseCount& count);

struct BaseStatistics {
    long incoming = 0;
    long outgoing = 0;
    long total = 0;
};
// Throws PlatformError when one of the files cannot be opened.
BaseStatistics baseStatistics();

// The guard's scan over the input line, one character per tick. The position survives between
// ticks (the T5 timer's tag).
class InputGuard {
public:
    // Examines one character of text (1251). Returns true when it found a reserved character: the
    // caller then clears the whole input line and disables the dialogue display.
    bool tick(const std::string& text);
    int position() const noexcept { return position_; }

private:
    int position_ = 0;
};

} // namespace kvelar
