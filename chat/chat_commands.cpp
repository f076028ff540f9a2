/*
 * Parses and runs the kvelar-chat options that act on the base instead of starting a dialogue
 * (--learned, --check and --restore), plus the /забыть dialogue command. runCommandLine first has
 * takeBaseCommand strip the option and its value from argv, rejects any argument left over, then
 * runBaseCommand dispatches to learned, checkFolder or restore. Journal, backup and check texts
 * are Windows-1251 and pass through u before they reach the UTF-8 streams. Exit statuses are 0 for
 * success, 1 for a failure or for findings, and 2 for a malformed command line or a missing
 * folder.
 */
#include "chat_commands.h"

#include "base_backup.h"
#include "base_check.h"
#include "codepage.h"
#include "errors.h"
#include "learning_journal.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace kvelar::chat {

namespace {

using journal::ForgetResult;

std::string u(std::string_view cp)
{
    return cp1251::toUtf8(cp);
}

// Prints each entry that journal::newest(n) returns: its provenance line, then its described items
// indented by two spaces. An empty journal is reported on err but still exits 0.
int learned(int n, std::ostream& out, std::ostream& err)
{
    try {
        const auto entries = journal::newest(n);
        if (entries.empty())
            err << "kvelar-chat: журнал обучения пуст\n";
        for (const auto& e : entries) {
            out << u(journal::provenance(e)) << '\n';
            for (const auto& item : journal::describe(e))
                out << "  " << u(item) << '\n';
        }
        return 0;
    } catch (const PlatformError& e) {
        err << "kvelar-chat: " << u(e.what()) << '\n';
        return 1;
    }
}

int checkFolder(const std::string& folder, std::ostream& out, std::ostream& err)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = folder;
    // A folder that holds a Base subfolder is checked through it, so either the working folder or
    // Base itself can be given.
    if (fs::is_directory(base / "Base", ec))
        base /= "Base";
    if (!fs::is_directory(base, ec)) {
        err << "kvelar-chat: нет папки " << folder << '\n';
        return 2;
    }
    const auto findings = check::checkBase(base);
    for (const auto& f : findings) {
        out << (base / f.file).string();
        if (f.line > 0)
            out << ':' << f.line;
        out << ": " << u(f.message) << '\n';
    }
    // The summary goes to err, so out carries nothing but the findings.
    err << "kvelar-chat: проверка " << base.string() << ": "
        << (findings.empty() ? std::string("замечаний нет") : "замечаний: " + std::to_string(findings.size()))
        << '\n';
    return findings.empty() ? 0 : 1;
}

int restore(const std::string& name, std::ostream& out, std::ostream& err)
{
    try {
        const auto restored = backup::restore(name);
        for (const auto& file : restored)
            out << "восстановлен " << file << '\n';
        return 0;
    } catch (const PlatformError& e) {
        err << "kvelar-chat: " << u(e.what()) << '\n';
        return 1;
    }
}

} // namespace

std::vector<std::string> forgetNewest(const std::function<void(const std::string&)>& report)
{
    const ForgetResult r = journal::forgetLast(report);
    std::vector<std::string> out;
    // Forgotten and Disagrees both dereference r.entry, so they rely on forgetLast setting it for
    // these statuses. Disagrees also names the entry that was left in place.
    switch (r.status) {
    case ForgetResult::Status::Forgotten:
        out.push_back("забыто: " + u(journal::provenance(*r.entry)));
        for (const auto& item : journal::describe(*r.entry))
            out.push_back("  - " + u(item));
        break;
    case ForgetResult::Status::Nothing:
        out.push_back("забывать нечего: журнал обучения пуст");
        break;
    case ForgetResult::Status::Damaged:
        out.push_back("не забыто: " + u(r.problem));
        break;
    case ForgetResult::Status::Disagrees:
        out.push_back("не забыто: файлы изменены после этого обучения (" + u(r.problem) + ")");
        out.push_back("  запись журнала: " + u(journal::provenance(*r.entry)));
        break;
    }
    return out;
}

void reportUnreadable(std::ostream& err)
{
    for (const auto& f : backup::unreadableFiles()) {
        err << "kvelar-chat: Base/" << f.file << " не читается как текст";
        // An empty backup name means no backup holds a readable copy of this file.
        if (f.backup.empty())
            err << "; читаемой резервной копии нет\n";
        else
            err << "; последняя читаемая копия: Base/Backup/" << f.backup << "/" << f.file
                << "; вернуть базу из неё: kvelar-chat --restore " << f.backup << '\n';
    }
}

std::optional<int> takeBaseCommand(int& argc, char** argv, BaseCommand& command, std::ostream& err)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        BaseCommand::Kind kind = BaseCommand::None;
        if (arg == "--learned")
            kind = BaseCommand::Learned;
        else if (arg == "--check")
            kind = BaseCommand::Check;
        else if (arg == "--restore")
            kind = BaseCommand::Restore;
        if (kind == BaseCommand::None)
            continue;
        if (command.kind != BaseCommand::None) {
            err << "kvelar-chat: only one of --learned, --check and --restore at a time\n";
            return 2;
        }
        command.kind = kind;
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        // A following word that begins with '-' is taken as the next option, not as this one's
        // value.
        const bool hasValue = next && next[0] != '-';
        int taken = 1;
        // --learned takes a number only when the next word starts with a digit. "--learned 5" sets
        // count to 5, while "--learned 5x" or "--learned 0" fails with 2. "--learned foo" keeps
        // count at 10 and leaves "foo" in argv, where runCommandLine rejects it.
        if (kind == BaseCommand::Learned && next && std::isdigit(static_cast<unsigned char>(next[0]))) {
            const auto [end, ec] = std::from_chars(next, next + std::strlen(next), command.count);
            if (ec != std::errc() || *end != '\0' || command.count < 1) {
                err << "kvelar-chat: --learned takes a number above zero, not '" << next << "'\n";
                return 2;
            }
            taken = 2;
        } else if (kind == BaseCommand::Check && hasValue) {
            // Made absolute now: the program moves into its working folder before it runs this.
            std::error_code ec;
            command.value = std::filesystem::absolute(next, ec).string();
            taken = 2;
        } else if (kind == BaseCommand::Restore) {
            if (!hasValue) {
                err << "kvelar-chat: --restore takes the name of a backup in Base/Backup\n";
                return 2;
            }
            command.value = next;
            taken = 2;
        }
        // Shifts the remaining words left over the taken ones. For example, {prog, --learned, 3,
        // x} with i 1 and taken 2 becomes {prog, x} with argc 2.
        for (int k = i; k + taken < argc; ++k)
            argv[k] = argv[k + taken];
        argc -= taken;
        argv[argc] = nullptr; // argv ends with a null pointer, as main() receives it
        // Steps back so the loop examines slot i again, which now holds the word after the removed
        // ones.
        --i;
    }
    return std::nullopt;
}

int runBaseCommand(const BaseCommand& command, std::ostream& out, std::ostream& err)
{
    switch (command.kind) {
    case BaseCommand::Learned:
        return learned(command.count, out, err);
    case BaseCommand::Check:
        // An empty value means no folder was given, so the current working folder is checked.
        return checkFolder(command.value.empty() ? "." : command.value, out, err);
    case BaseCommand::Restore:
        return restore(command.value, out, err);
    case BaseCommand::None:
        break;
    }
    return 0;
}

std::optional<int> runCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    BaseCommand command;
    if (const auto status = takeBaseCommand(argc, argv, command, err))
        return status;
    if (command.kind == BaseCommand::None)
        return std::nullopt;
    // Anything left besides the program name cannot accompany a base command, so the first such
    // word is reported and the status is 2.
    if (argc > 1) {
        err << "kvelar-chat: unknown argument '" << argv[1] << "'\n";
        return 2;
    }
    return runBaseCommand(command, out, err);
}

} // namespace kvelar::chat
