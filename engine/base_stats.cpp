/*
 * Loads the phrase base and the stock lists from the knowledge-base folder and derives two tallies
 * from them: the count of main phrases and branches for the status bar, and the incoming, outgoing
 * and total figures for the statistics. InputGuard keeps a scan position between calls, so a long
 * input line is checked one character per tick.
 */
#include "base_stats.h"

#include "base_files.h"
#include "codepage.h"
#include "line_list.h"
#include "phrase_grammar.h"
#include "phrase_search.h"

#include <algorithm>

namespace kvelar {

BaseCount countBase()
{
    LineList words;
    words.load(base_files::kWords.path);
    const Lines& lines = words.lines();
    const int n = countLines(lines);
    BaseCount count;
    // Starts at 1 to skip the header line; every later line is counted exactly once, as either a
    // branch or a main phrase.
    for (int i = 1; i < n; ++i) {
        if (readLine(lines, i).starts_with(phrase::kBranch))
            ++count.branches;
        else
            ++count.mainPhrases;
    }
    return count;
}

std::string baseCountText(const BaseCount& count)
{
    return cp1251::fromUtf8("Программе известно:   [главные фразы - ") + std::to_string(count.mainPhrases)
        + cp1251::fromUtf8("   ветки - ") + std::to_string(count.branches) + "]";
}

BaseStatistics baseStatistics()
{
    BaseStatistics stats;
    LineList list;
    list.load(base_files::kWords.path);
    const Lines& words = list.lines();
    const int n = countLines(words);
    // A Words.Dat without even its header line holds no phrases (not minus one).
    stats.incoming = std::max(0, n - 1);
    long replies = 0;
    // Each phrase line contributes its own reply count, so a phrase with three replies adds three.
    for (int i = 1; i < n; ++i)
        replies += phrase::replyCount(readLine(words, i));

    long stock = 0;
    for (const base_files::File& file : base_files::kCountedStock) {
        list.load(file.path);
        stock += list.count();
    }
    // Example: 10 phrases with 3 replies each and stock lists of 50 lines in all give outgoing 80
    // and total 90.
    stats.outgoing = stock + replies;
    stats.total = stats.incoming + stats.outgoing;
    return stats;
}

// position_ is 1-based while a scan runs. With "ab" the ticks examine 'a' (position 1), then 'b'
// (position 2, which then drops to 0), then 'a' again.
bool InputGuard::tick(const std::string& text)
{
    if (text.empty())
        return false;
    const int size = static_cast<int>(text.size());
    ++position_;
    // The line has shrunk below the saved position, so the scan restarts at its first character.
    if (position_ > size)
        position_ = 1;
    if (phrase::isReserved(text[static_cast<std::size_t>(position_ - 1)]))
        return true;
    if (position_ == size)
        position_ = 0;
    return false;
}

} // namespace kvelar
