// Fallback answers and learning: the only code that writes W1.Dat, W2.Dat and Words.Dat.

#include "base_files.h"
#include "codepage.h"
#include "dialogue.h"
#include "phrase_grammar.h"

#include <algorithm>

namespace kvelar {

namespace {

constexpr std::size_t kShortestLearned = 5;

bool keyEquals(std::string_view line, std::string_view wanted)
{
    const auto key = phrase::key(line);
    return key && *key == wanted;
}

// Index of the first line from `from` whose key equals wanted, or -1.
int findKey(const Lines& lines, int count, int from, std::string_view wanted)
{
    for (int i = from; i < count; ++i) {
        const std::string_view line = lines[static_cast<std::size_t>(i)];
        // Cheap length test first: a key equal to wanted ends exactly at wanted.size().
        if (line.size() > wanted.size() && line[wanted.size()] == phrase::kKeyEnd && keyEquals(line, wanted))
            return i;
    }
    return -1;
}

} // namespace

void Dialogue::fallbackAndLearn(Turn& turn)
{
    turn.remark = true;
    const std::string answerListName
        = (!userLine_.empty() && userLine_.back() == '?') ? base_files::kW1.path : base_files::kW2.path;
    const auto answerList = load(answerListName);
    botLine_ = randomLine(*answerList);
    learn(turn, *answerList);
}

void Dialogue::learn(const Turn& turn, const Lines& answerList)
{
    if (turn.rawLength < kShortestLearned)
        return;
    // A line that reached the turn without the input line's guard (the exchange file, a terminal)
    // may hold the characters that structure Words.Dat; stored, it would turn into false keys,
    // replies, branch lines or exit marks. Such a line gets its answer and teaches nothing.
    if (phrase::hasReserved(userLine_))
        return;

    // Whatever this turn saves goes to the learning journal, also when a later save fails.
    journal::Entry entry;
    entry.time = clock_.date() + " " + clock_.time();
    entry.dialogueStart = dialogueStart_;
    entry.userLine = userLine_;
    entry.prevBotLine = prevBotLine_;
    struct Record {
        Dialogue& d;
        journal::Entry& e;
        ~Record()
        {
            d.journal_.append(e, [this](const std::string& m) { d.host_.notice(m); });
        }
    } record { *this, entry };

    if (!turn.personal) {
        const int n = countLines(answerList);
        const bool known = std::any_of(answerList.begin(), answerList.begin() + n,
            [this](std::string_view line) { return line == userLine_; });
        if (!known) {
            if (prevBotLine_.empty())
                return;
            const char* target
                = prevBotLine_.find('?') != std::string::npos ? base_files::kW1.path : base_files::kW2.path;
            load(target);
            journal::Change change;
            change.file = std::string(target).substr(5);
            change.countBefore = workingBuffer_.count();
            appendToWorkingBuffer(userLine_);
            saveWorkingBuffer(target);
            change.countAfter = workingBuffer_.count();
            change.appended = { userLine_ };
            entry.changes.push_back(std::move(change));
        }
    }

    const auto words = turn.words ? turn.words : load(base_files::kWords.path);
    const int count = countLines(*words);
    const std::string upperUser = cp1251::upper(userLine_);
    if (findKey(*words, count, 0, upperUser) >= 0)
        return;

    const Lines& old = *words;
    std::string newPhrase = cp1251::upper(turn.learningCopy) + phrase::kKeyEnd;

    // Step 10 looks in the file as it is after step 8, the new phrase included.
    int found = -1;
    if (!prevBotLine_.empty()) {
        const std::string wanted = cp1251::upper(prevBotLine_);
        found = findKey(old, count, 1, wanted);
        if (found < 0 && keyEquals(newPhrase, wanted))
            found = count;
    }

    // The new phrase and the reply for the previous bot line are written in one save: the file on
    // disk goes from the old content to the final one, never through a half-learned state. The new
    // content is built in one pass over the old lines (no shifting of a large base).
    Lines lines;
    std::vector<int> origin; // where each new line comes from, so the search summary carries over
    lines.reserve(static_cast<std::size_t>(count) + 1);
    origin.reserve(static_cast<std::size_t>(count) + 1);
    auto copy = [&](int from, int to) {
        // Views of the old lines: their characters are shared, not copied.
        lines.append(old, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
        for (int i = from; i < to; ++i)
            origin.push_back(i);
    };
    auto add = [&](std::string_view line) {
        lines.push_back(line);
        origin.push_back(-1);
    };
    std::size_t tail = 1; // lines the turn leaves at the end of the file
    if (found < 0 || found == count) {
        copy(0, count);
        add(found == count ? phrase::withReply(newPhrase, userLine_) : newPhrase);
    } else if (phrase::branchDepth(old[static_cast<std::size_t>(found)]) > 0) {
        // A branch line belongs to the block above it: moving it would give it another owner, so
        // it is extended in place.
        copy(0, count);
        lines.set(static_cast<std::size_t>(found),
            phrase::withReply(lines[static_cast<std::size_t>(found)], userLine_));
        origin[static_cast<std::size_t>(found)] = -1;
        add(newPhrase);
    } else {
        // The phrase moves to the end of the file together with the branch lines that follow it,
        // so the block stays whole.
        int blockEnd = found + 1;
        while (blockEnd < count && phrase::branchDepth(old[static_cast<std::size_t>(blockEnd)]) > 0)
            ++blockEnd;
        tail += static_cast<std::size_t>(blockEnd - found);
        copy(0, found);
        copy(blockEnd, count);
        add(newPhrase);
        add(phrase::withReply(old[static_cast<std::size_t>(found)], userLine_));
        copy(found + 1, blockEnd);
    }
    journal::Change change;
    change.file = base_files::kWords.name;
    change.countBefore = count;
    change.countAfter = static_cast<int>(lines.size());
    change.appended.append(lines, lines.size() - tail, lines.size());
    if (tail > 1) {
        change.movedFrom = found;
        change.movedLines = static_cast<int>(change.appended.size()) - 1;
        change.movedWas = std::string(old[static_cast<std::size_t>(found)]);
    } else if (found >= 0 && found < count) {
        change.extendedLine = found;
        change.extendedWas = std::string(old[static_cast<std::size_t>(found)]);
        change.extendedNow = std::string(lines[static_cast<std::size_t>(found)]);
    }
    workingBuffer_.setLines(std::move(lines));
    saveWorkingBuffer(base_files::kWords.path);
    entry.changes.push_back(std::move(change));
    search_.carryOver(words, workingBuffer_.snapshot(), origin);
}

} // namespace kvelar
