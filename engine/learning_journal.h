#pragma once

// The learning journal "Base\Journal.jsonl": what each learning turn changed in W1.Dat, W2.Dat and
// Words.Dat, one JSON object a line (UTF-8), appended durably right after the turn's saves. It
// tells a user what the bot learned and from which exchange, and it lets the newest learning turn
// be taken back exactly (forgetLast), and the one before it, and so on.
//
// Every change is recorded in a form that can be checked against the file before it is undone: a
// file edited by hand since (or a turn whose record is missing) is detected, and forgetting stops
// there without touching anything.

#include "line_list.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvelar::journal {

inline constexpr const char* kFileName = "Base\\Journal.jsonl";

// One file's change in one turn. Texts are Windows-1251.
struct Change {
    std::string file; // "W1.Dat", "W2.Dat" or "Words.Dat" (in Base)
    int countBefore = 0; // lines before and after the turn (an empty last line not counted)
    int countAfter = 0;
    Lines appended; // the lines the turn left at the end of the file, in order
    // A phrase that moved to the end with its branch lines: where its block stood, how many lines
    // it has (the last `movedLines` of `appended`, the phrase first) and the phrase as it was.
    int movedFrom = -1;
    int movedLines = 0;
    std::string movedWas;
    // A line that gained a reply where it stands (a branch line): its index and its text before.
    int extendedLine = -1;
    std::string extendedWas;
    std::string extendedNow;
};

// One learning turn.
struct Entry {
    std::string time; // "dd.MM.yyyy HH:mm:ss"
    std::string dialogueStart; // when the dialogue's transcript began, same form; may be empty
    std::string userLine;
    std::string prevBotLine;
    std::vector<Change> changes;
};

// What a turn's record says, for a person: one line per learned item (Windows-1251).
std::vector<std::string> describe(const Entry& entry);
// The provenance line: "<time>: «user line» в ответ на «bot line»" (Windows-1251).
std::string provenance(const Entry& entry);

// Appends entries for one Dialogue. A journal that cannot be written never stops a turn: the
// first failure is handed to `report` (a Windows-1251 message), later ones are silent.
class Writer {
public:
    void append(const Entry& entry, const std::function<void(const std::string&)>& report);

private:
    bool reported_ = false;
};

// The journal's records, oldest first. `lines` keeps every line of the file as read (so that
// forgetting can rewrite it without its last record); `entries[i]` is nullopt for a line that is
// not a record (damaged or edited by hand).
struct Contents {
    bool exists = false;
    std::vector<std::string> lines;
    std::vector<std::optional<Entry>> entries;
};
// Throws PlatformError::cannotOpen when the journal exists but cannot be read.
Contents read();

// The newest records, newest first, at most n (n <= 0: all). Throws as read().
std::vector<Entry> newest(int n);

struct ForgetResult {
    enum class Status {
        Forgotten, // the newest record's changes were undone and the record removed
        Nothing, // the journal is missing or empty
        Damaged, // the newest line of the journal is not a record
        Disagrees, // a file no longer holds what the record says: nothing was changed
    };
    Status status = Status::Nothing;
    std::optional<Entry> entry; // the record concerned (Forgotten, Disagrees)
    std::string problem; // Disagrees/Damaged: what did not match (Windows-1251)
};

// Undoes the newest learning turn: each file goes back to the lines it had before that turn,
// then the record leaves the journal. Everything is checked before anything is written. Throws
// PlatformError when a file cannot be read or written (a file already saved stays saved). The
// run's first save makes a backup (backup::beforeSave); a failed one goes to report.
// With `expected` (the record a person was shown and agreed to), a different newest record (the
// journal changed meanwhile) is Disagrees and nothing is changed.
ForgetResult forgetLast(
    const std::function<void(const std::string&)>& report = {}, const Entry* expected = nullptr);

// The checks and the undo of one change on a file's lines (no file access); false and *problem
// when the lines are not what the change left.
bool undo(Lines& lines, const Change& change, std::string* problem);

// Lines of the file as counted by the program: an empty last line does not count.
int countOf(const Lines& lines) noexcept;

} // namespace kvelar::journal
