#pragma once

// The two file-order passes of the reply search over "Base\Words.Dat": every key as a whole
// fragment, then every key word by word. Both keep the exact semantics of the fragment scan and of
// the file order; what they cache is only derived data of one loaded snapshot of the file (which
// lines can answer, and a character-set summary of each key that rules most lines out without
// scanning them).

#include "line_list.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kvelar {

// Number of lines as the line list counts them (an empty last line is not counted).
int countLines(const Lines& lines) noexcept;
// Line i as the program reads it: at most text::kMaxLineLength characters, empty past the end.
std::string_view readLine(const Lines& lines, int i) noexcept;

class PhraseSearch {
public:
    // First line (from index 1, in file order) whose key the fragment scan finds in line, or -1.
    int wholeKey(const std::shared_ptr<const Lines>& base, std::string_view line);
    // First line whose key's words are found one after another in line, or -1.
    int wordSequence(const std::shared_ptr<const Lines>& base, std::string_view line);

    // Learning writes a new base that is mostly the old one rearranged: origin[i] is the index in
    // `from` that line i of `to` was copied from unchanged, or -1. When `from` is the indexed
    // snapshot, the summary of `to` is carried over instead of being computed again.
    void carryOver(const std::shared_ptr<const Lines>& from, const std::shared_ptr<const Lines>& to,
        const std::vector<int>& origin);

private:
    struct Entry {
        std::uint64_t mask = 0; // summary of the key's characters other than spaces
        std::uint32_t keyLength = 0;
        bool answers = false;
    };
    // The summary of a snapshot, one item per line. The scan reads only the masks, so they are
    // kept apart and dense: a turn right after learning finds them out of the processor's cache,
    // and half the bytes take half the time to come back.
    struct Index {
        std::vector<std::uint64_t> masks; // a line that cannot answer: all bits set
        std::vector<std::uint32_t> keys; // key length + 1, or 0 for a line that cannot answer
        void resize(std::size_t n)
        {
            masks.assign(n, ~std::uint64_t { 0 });
            keys.assign(n, 0);
        }
        void set(std::size_t i, const Entry& e)
        {
            masks[i] = e.answers ? e.mask : ~std::uint64_t { 0 };
            keys[i] = e.answers ? e.keyLength + 1 : 0;
        }
    };
    const Index& indexFor(const std::shared_ptr<const Lines>& base);
    static Entry entryOf(std::string_view line);
    // Index of the first line from 1 on, in file order, that can answer and whose key (given to
    // matches) is found in the line; -1 when none is.
    template <typename Matches>
    int firstMatch(const std::shared_ptr<const Lines>& base, std::string_view line, Matches matches);

    // Kept so that the snapshot's address cannot be reused by another one while cached.
    std::shared_ptr<const Lines> indexed_;
    Index index_;
};

// Character-set summary used by PhraseSearch: the mask of a text with every character upper-cased.
std::uint64_t characterMask(std::string_view text, bool upperCase) noexcept;

} // namespace kvelar
