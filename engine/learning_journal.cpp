/*
 * Converts learning-turn records to and from JSON lines in the journal, appends them durably,
 * lists them and undoes the newest one. toJson and fromJson map Entry and Change to JSON,
 * converting text between Windows-1251 and UTF-8. fromJson rejects a line whose required members
 * are missing or out of range, that names an unknown file, or whose text 1251 cannot hold. read
 * splits the file into raw lines and parsed entries. forgetLast takes the base lock, runs undo on
 * in-memory copies of every affected file, and only then saves the files and rewrites the journal
 * without its last record.
 */
#include "learning_journal.h"

#include "base_backup.h"
#include "base_files.h"
#include "base_lock.h"
#include "codepage.h"
#include "errors.h"
#include "files.h"
#include "json_line.h"
#include "phrase_grammar.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace kvelar::journal {

namespace {

std::string t(const char* utf8)
{
    // Converts a UTF-8 literal in this source into 1251 for the text shown to the user.
    return cp1251::fromUtf8(utf8);
}

bool knownFile(std::string_view name)
{
    // fromJson accepts only these names, so a record can never send forgetLast's
    // base_files::pathOf to any other file.
    return name == "W1.Dat" || name == "W2.Dat" || name == "Words.Dat";
}

json::Value lines(const Lines& l)
{
    json::Array a;
    for (const auto& s : l)
        a.emplace_back(cp1251::toUtf8(s));
    return a;
}

json::Value toJson(const Entry& e)
{
    json::Array changes;
    for (const Change& c : e.changes) {
        json::Object o { { "file", c.file }, { "before", c.countBefore }, { "after", c.countAfter },
            { "appended", lines(c.appended) } };
        // "moved" and "extended" are written only when their index is set (not -1). When they are
        // absent, fromJson keeps the -1 defaults.
        if (c.movedFrom >= 0)
            o["moved"] = json::Object { { "from", c.movedFrom }, { "lines", c.movedLines },
                { "was", cp1251::toUtf8(c.movedWas) } };
        if (c.extendedLine >= 0)
            o["extended"] = json::Object { { "line", c.extendedLine },
                { "was", cp1251::toUtf8(c.extendedWas) }, { "now", cp1251::toUtf8(c.extendedNow) } };
        changes.emplace_back(std::move(o));
    }
    return json::Object { { "time", cp1251::toUtf8(e.time) }, { "dialogue", cp1251::toUtf8(e.dialogueStart) },
        { "user", cp1251::toUtf8(e.userLine) }, { "bot", cp1251::toUtf8(e.prevBotLine) },
        { "changes", std::move(changes) } };
}

// Text members come back as 1251; a text 1251 cannot hold means the line was not written by us.
bool text(const json::Value* v, std::string& out)
{
    if (!v || !v->string())
        return false;
    bool ok = true;
    out = cp1251::fromUtf8(*v->string(), &ok);
    return ok;
}

bool number(const json::Value* v, int& out)
{
    // Accepts 0 through 2^30, so every count and index is non-negative and fits in int.
    if (!v || !v->integer() || *v->integer() < 0 || *v->integer() > (1 << 30))
        return false;
    out = static_cast<int>(*v->integer());
    return true;
}

std::optional<Entry> fromJson(std::string_view line)
{
    const auto v = json::parse(line);
    if (!v || !v->object())
        return std::nullopt;
    Entry e;
    // time, user and bot are required. dialogue is read but its result is ignored, so a missing
    // member leaves dialogueStart empty.
    if (!text(v->get("time"), e.time) || !text(v->get("user"), e.userLine)
        || !text(v->get("bot"), e.prevBotLine))
        return std::nullopt;
    text(v->get("dialogue"), e.dialogueStart);
    const json::Value* changes = v->get("changes");
    if (!changes || !changes->array())
        return std::nullopt;
    for (const json::Value& cv : *changes->array()) {
        Change c;
        const json::Value* appended = cv.get("appended");
        if (!text(cv.get("file"), c.file) || !knownFile(c.file) || !number(cv.get("before"), c.countBefore)
            || !number(cv.get("after"), c.countAfter) || !appended || !appended->array())
            return std::nullopt;
        for (const json::Value& a : *appended->array()) {
            std::string s;
            if (!text(&a, s))
                return std::nullopt;
            c.appended.push_back(std::move(s));
        }
        if (const json::Value* m = cv.get("moved")) {
            // movedLines must be between 1 and appended.size(), because undo takes movedWas plus
            // the last movedLines - 1 appended lines.
            if (!number(m->get("from"), c.movedFrom) || !number(m->get("lines"), c.movedLines)
                || !text(m->get("was"), c.movedWas) || c.movedLines < 1
                || static_cast<std::size_t>(c.movedLines) > c.appended.size())
                return std::nullopt;
        }
        if (const json::Value* x = cv.get("extended")) {
            if (!number(x->get("line"), c.extendedLine) || !text(x->get("was"), c.extendedWas)
                || !text(x->get("now"), c.extendedNow))
                return std::nullopt;
        }
        e.changes.push_back(std::move(c));
    }
    return e;
}

std::string inQuotes(std::string_view s)
{
    return t("«") + std::string(s) + t("»");
}

std::string keyOf(std::string_view line)
{
    // Returns phrase::key's result when it has one, otherwise the whole line.
    const auto k = phrase::key(line);
    return std::string(k ? *k : line);
}

} // namespace

int countOf(const Lines& lines) noexcept
{
    // Example: {"a", "b", ""} counts 2, and {""} counts 0.
    std::size_t n = lines.size();
    if (n > 0 && lines.back().empty())
        --n;
    return static_cast<int>(n);
}

std::string provenance(const Entry& e)
{
    std::string s = e.time + ": " + inQuotes(e.userLine);
    if (!e.prevBotLine.empty())
        s += t(" в ответ на ") + inQuotes(e.prevBotLine);
    if (!e.dialogueStart.empty())
        s += t(" (диалог от ") + e.dialogueStart + ")";
    return s;
}

std::vector<std::string> describe(const Entry& e)
{
    std::vector<std::string> out;
    for (const Change& c : e.changes) {
        // In W1.Dat and W2.Dat every appended line is reported as a spare reply, one description
        // line each.
        if (c.file != "Words.Dat") {
            for (const auto& l : c.appended)
                out.push_back(c.file + t(": запасной ответ ") + inQuotes(l));
            continue;
        }
        if (c.appended.empty())
            continue;
        // The new phrase is always the first line the turn appended.
        const std::string phraseLine(c.appended.front());
        out.push_back(c.file + t(": фраза ") + inQuotes(keyOf(phraseLine)));
        std::string owner;
        // The reply's owner is the old text of the moved phrase, or else the old text of the
        // extended line, or else the new phrase itself when phrase::replyCount finds replies on
        // it.
        if (c.movedFrom >= 0)
            owner = keyOf(c.movedWas);
        else if (c.extendedLine >= 0)
            owner = keyOf(c.extendedWas);
        else if (phrase::replyCount(phraseLine) > 0)
            owner = keyOf(phraseLine);
        if (!owner.empty())
            out.push_back(c.file + t(": ответ ") + inQuotes(e.userLine) + t(" к фразе ") + inQuotes(owner));
    }
    return out;
}

void Writer::append(const Entry& entry, const std::function<void(const std::string&)>& report)
{
    if (entry.changes.empty())
        return;
    // The record is built before the file is opened. With O_APPEND, each write lands at the
    // current end of the file.
    const std::string record = json::write(toJson(entry)) + "\n";
    const auto path = files::resolve(kFileName);
    int error = 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
    } else {
        // A record torn by a crash must not swallow the next one: start on a line of its own.
        std::string bytes = record;
        struct stat st { };
        char last = '\n';
        // Looks at the last byte of a non-empty file. If it is not '\n', the new record is
        // prefixed with one, and the torn line then reads back as a nullopt entry. An empty file,
        // or a failed fstat or pread, adds no prefix.
        if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1
            && last != '\n')
            bytes.insert(bytes.begin(), '\n');
        std::size_t done = 0;
        // Short writes are resumed and EINTR is retried. A write that returns 0 counts as EIO so
        // the loop cannot spin forever.
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // The data is synced only after every byte was written. A close error is recorded only
        // when nothing failed before it, so the first errno is the one kept.
        if (!error && ::fdatasync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && !error)
            error = errno;
    }
    // Only the first failure of this Writer reaches report. A later success does not reset
    // reported_.
    if (!error || reported_)
        return;
    reported_ = true;
    if (report)
        report(t("Журнал обучения не записан (") + kFileName + ": " + cp1251::fromUtf8(std::strerror(error))
            + t("); бот учится дальше, но забыть выученное в этом сеансе не сможет."));
}

Contents read()
{
    Contents c;
    // A missing journal gives exists = false and empty lists.
    if (!files::stamp(kFileName).exists)
        return c;
    const std::string bytes = files::readAll(kFileName);
    c.exists = true;
    std::size_t start = 0;
    // Example: "a\r\n\nb" gives lines "a", "" and "b", where "" has a nullopt entry. Blank lines
    // stay in the list so that lines and entries keep the same indexes. A final '\n' adds no empty
    // line, because the loop stops at the end of the text.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        c.entries.push_back(line.empty() ? std::nullopt : fromJson(line));
        c.lines.push_back(std::move(line));
        start = end + 1;
    }
    return c;
}

std::vector<Entry> newest(int n)
{
    Contents c = read();
    std::vector<Entry> out;
    // Walks from the newest line back. Unreadable lines are skipped and do not count toward n.
    for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
        if (n > 0 && static_cast<int>(out.size()) >= n)
            break;
        if (*it)
            out.push_back(**it);
    }
    return out;
}

bool undo(Lines& lines, const Change& c, std::string* problem)
{
    auto fail = [&](const char* utf8) {
        if (problem)
            *problem = c.file + ": " + t(utf8);
        return false;
    };
    const int k = static_cast<int>(c.appended.size());
    // All checks run before anything changes. The file must count exactly countAfter, and k <=
    // countAfter keeps first inside the list.
    if (countOf(lines) != c.countAfter || c.countAfter < k)
        return fail("в файле не то число строк, что оставило обучение");
    const auto first = lines.begin() + (c.countAfter - k);
    if (!std::equal(c.appended.begin(), c.appended.end(), first))
        return fail("последние строки файла не те, что добавило обучение");
    // The extended line must lie before the appended tail and still hold extendedNow.
    if (c.extendedLine >= 0
        && (c.extendedLine >= c.countAfter - k
            || lines[static_cast<std::size_t>(c.extendedLine)] != c.extendedNow))
        return fail("дополненная строка изменена");
    // movedFrom may equal countAfter - k, which means the block goes back at the very end.
    if (c.movedFrom > c.countAfter - k)
        return fail("место перенесённой фразы вне файла");

    // Example: countBefore 10 and a 2-line block moved from 4, with appended = [N, P, B] and
    // countAfter 11. The tail 8..11 is erased, leaving 8 lines, and [movedWas, B] is inserted at
    // 4, giving 10.
    Lines block;
    if (c.movedFrom >= 0) {
        block.push_back(c.movedWas);
        block.insert(block.end(), c.appended.end() - (c.movedLines - 1), c.appended.end());
    }
    const auto tailEnd = lines.begin() + c.countAfter;
    // Erases only up to countAfter, so an empty last line beyond it stays.
    lines.erase(first, tailEnd);
    if (c.extendedLine >= 0)
        lines.set(static_cast<std::size_t>(c.extendedLine), c.extendedWas);
    if (c.movedFrom >= 0)
        lines.insert(lines.begin() + c.movedFrom, block.begin(), block.end());
    if (countOf(lines) != c.countBefore)
        return fail("после отмены в файле не то число строк, что было до обучения");
    return true;
}

ForgetResult forgetLast(const std::function<void(const std::string&)>& report, const Entry* expected)
{
    // The journal and the files are read, checked and written back while no other program sharing
    // the folder can learn: what is undone is exactly what the newest record says.
    const BaseLock lock;
    ForgetResult result;
    Contents contents = read();
    std::size_t last = contents.lines.size();
    // Trailing blank lines are skipped, so the newest record is the last non-blank line. last is
    // also its 1-based line number for the message.
    while (last > 0 && contents.lines[last - 1].empty())
        --last;
    if (last == 0)
        return result;
    const auto& entry = contents.entries[last - 1];
    if (!entry) {
        result.status = ForgetResult::Status::Damaged;
        result.problem = std::string(kFileName) + t(": строка ") + std::to_string(last) + t(" не читается");
        return result;
    }
    result.entry = *entry;
    // The records are compared by their serialized text, which is identical for equal entries
    // because object keys are sorted.
    if (expected && json::write(toJson(*expected)) != json::write(toJson(*entry))) {
        result.status = ForgetResult::Status::Disagrees;
        result.problem = std::string(kFileName) + t(": последняя запись уже другая");
        return result;
    }

    // Every change is undone on copies first; nothing is written unless all of them fit.
    std::map<std::string, Lines> work;
    std::vector<std::string> order; // files in the order they are saved: the newest change first
    // Undoes changes newest first. work is keyed by the resolved path, so several changes to one
    // file chain on the same copy, and the file is loaded only once.
    for (auto it = entry->changes.rbegin(); it != entry->changes.rend(); ++it) {
        const std::string name = base_files::pathOf(it->file);
        auto found = work.find(name);
        if (found == work.end()) {
            LineList list;
            list.load(name);
            found = work.emplace(name, list.lines()).first;
            order.push_back(name);
        }
        if (!undo(found->second, *it, &result.problem)) {
            result.status = ForgetResult::Status::Disagrees;
            return result;
        }
    }
    // Called only after every undo has succeeded, so a Disagrees result never triggers a backup.
    backup::beforeSave(report);
    for (const std::string& name : order) {
        LineList list;
        list.setLines(std::move(work[name]));
        list.save(name);
    }
    // The journal is rewritten only after every file is saved, so a throw while saving leaves the
    // record in place. The record and any blank lines after it are dropped.
    std::string rest;
    for (std::size_t i = 0; i + 1 < last; ++i)
        rest += contents.lines[i] + "\n";
    files::writeAll(kFileName, rest);
    result.status = ForgetResult::Status::Forgotten;
    return result;
}

} // namespace kvelar::journal
