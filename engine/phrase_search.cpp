#include "phrase_search.h"

#include "codepage.h"
#include "phrase_grammar.h"
#include "word_lists.h"

namespace kvelar {

namespace {

// Capital Cyrillic letters (the bulk of every key) get a bit each; everything else shares the rest.
inline std::uint64_t bitOf(char c) noexcept
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes 0xC0-0xFF take bits 0-63 by their offset. Any other byte takes bit 32 plus its low
    // five bits, so 'A' (0x41) and 'a' (0x61) both take bit 33. Shared bits make the filter
    // coarser.
    const unsigned bit = u >= 0xC0 ? (u - 0xC0u) : 32u + (u & 31u);
    return std::uint64_t { 1 } << (bit & 63u);
}

} // namespace

std::uint64_t characterMask(std::string_view text, bool upperCase) noexcept
{
    std::uint64_t mask = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        // Spaces are left out because they only separate words. The user's line is upper-cased,
        // but keys are summarised as written.
        mask |= bitOf(upperCase ? cp1251::upper(c) : c);
    }
    return mask;
}

int countLines(const Lines& lines) noexcept
{
    std::size_t n = lines.size();
    if (n > 0 && lines.back().empty())
        --n;
    return static_cast<int>(n);
}

std::string_view readLine(const Lines& lines, int i) noexcept
{
    if (i < 0 || i >= countLines(lines))
        return {};
    std::string_view line = lines[static_cast<std::size_t>(i)];
    return line.substr(0, std::min(line.size(), text::kMaxLineLength));
}

PhraseSearch::Entry PhraseSearch::entryOf(std::string_view line)
{
    Entry e;
    e.answers = phrase::answers(line);
    if (e.answers) {
        const std::string_view key = *phrase::key(line);
        e.keyLength = static_cast<std::uint32_t>(key.size());
        e.mask = characterMask(key, false);
    }
    return e;
}

const PhraseSearch::Index& PhraseSearch::indexFor(const std::shared_ptr<const Lines>& base)
{
    // Equal pointers mean the same snapshot, because indexed_ keeps the cached one alive.
    if (base == indexed_)
        return index_;
    const Lines& lines = *base;
    const int n = countLines(lines);
    Index index;
    index.resize(static_cast<std::size_t>(n));
    for (int i = 1; i < n; ++i)
        index.set(static_cast<std::size_t>(i), entryOf(readLine(lines, i)));
    index_ = std::move(index);
    indexed_ = base;
    return index_;
}

void PhraseSearch::carryOver(const std::shared_ptr<const Lines>& from, const std::shared_ptr<const Lines>& to,
    const std::vector<int>& origin)
{
    // When `from` is not the cached snapshot, nothing changes and the next search builds `to` from
    // scratch.
    if (!from || from != indexed_ || !to)
        return;
    const Lines& lines = *to;
    const int n = countLines(lines);
    Index index;
    index.resize(static_cast<std::size_t>(n));
    for (int i = 1; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const int o = k < origin.size() ? origin[k] : -1;
        if (o >= 1 && static_cast<std::size_t>(o) < index_.masks.size()) {
            index.masks[k] = index_.masks[static_cast<std::size_t>(o)];
            index.keys[k] = index_.keys[static_cast<std::size_t>(o)];
        } else {
            index.set(k, entryOf(readLine(lines, i)));
        }
    }
    index_ = std::move(index);
    indexed_ = to;
}

template <typename Matches>
int PhraseSearch::firstMatch(const std::shared_ptr<const Lines>& base, std::string_view line, Matches matches)
{
    const Index& index = indexFor(base);
    const std::uint64_t lineMask = characterMask(line, true);
    const Lines& lines = *base;
    const std::uint64_t* const masks = index.masks.data();
    const std::size_t n = index.masks.size();
    for (std::size_t i = 1; i < n; ++i) {
        // A key with a character the line lacks cannot be found; such keys are the vast majority.
        if ((masks[i] & ~lineMask) != 0 || index.keys[i] == 0)
            continue;
        // keys[i] - 1 is the key's length, so this prefix is the text before the '^'.
        if (matches(std::string_view(lines[i]).substr(0, index.keys[i] - 1)))
            return static_cast<int>(i);
    }
    return -1;
}

int PhraseSearch::wholeKey(const std::shared_ptr<const Lines>& base, std::string_view line)
{
    return firstMatch(base, line, [line](std::string_view key) { return fragmentFound(key, line); });
}

int PhraseSearch::wordSequence(const std::shared_ptr<const Lines>& base, std::string_view line)
{
    return firstMatch(base, line, [line](std::string_view key) {
        // Words run up to the next space; each has at least one character, so a second space in a
        // row starts the next word. Each word is scanned for from just after the previous one.
        if (key.empty())
            return false;
        std::size_t pos = 0;
        for (std::size_t start = 0; start < key.size();) {
            // The search for the end starts one past the word's start, so in "A  B" the words are
            // "A" and " B".
            std::size_t end = key.find(' ', start + 1);
            if (end == std::string_view::npos)
                end = key.size();
            // Each word is looked for from the position the previous word's match returned, which
            // keeps the words in order.
            pos = fragmentEnd(key.substr(start, end - start), line, pos);
            if (pos == std::string_view::npos)
                return false;
            start = end + 1;
        }
        return true;
    });
}

} // namespace kvelar
