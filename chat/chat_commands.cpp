#include "chat_commands.h"

#include "base_backup.h"
#include "base_check.h"
#include "codepage.h"
#include "errors.h"
#include "learning_journal.h"

#include <charconv>
#include <cstring>

namespace kvelar::chat {

namespace {

using journal::ForgetResult;

std::string u(std::string_view cp)
{
    return cp1251::toUtf8(cp);
}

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

const char* const kCommandUsage = R"(Commands about the base (they run and exit; no dialogue):
  --learned [N]        lists the last N learned turns (10 without N), newest first, with the
                       user's line, the bot line it answered and what each turn added
  --check [FOLDER]     checks the knowledge base of FOLDER (the working folder by default, or a
                       Base folder itself); lists findings with file and line; exit status 0 when
                       clean, 1 with findings
  --restore BACKUP     puts back the files of Base/Backup/BACKUP (the current files are backed up
                       first); BACKUP is the name of a folder under Base/Backup
In a dialogue, a line "/забыть" takes back the newest learning turn and says what it removed.
)";

std::vector<std::string> forgetNewest(const std::function<void(const std::string&)>& report)
{
    const ForgetResult r = journal::forgetLast(report);
    std::vector<std::string> out;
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
        if (f.backup.empty())
            err << "; читаемой резервной копии нет\n";
        else
            err << "; последняя читаемая копия: Base/Backup/" << f.backup << "/" << f.file
                << "; вернуть базу из неё: kvelar-chat --restore " << f.backup << '\n';
    }
}

std::optional<int> runCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    if (argc < 2)
        return std::nullopt;
    const std::string command = argv[1];
    const char* value = argc >= 3 ? argv[2] : nullptr;
    if (argc > 3 && (command == "--learned" || command == "--check" || command == "--restore")) {
        err << "kvelar-chat: лишний аргумент '" << argv[3] << "'\n";
        return 2;
    }
    if (command == "--learned") {
        int n = 10;
        if (value) {
            const auto [end, ec] = std::from_chars(value, value + std::strlen(value), n);
            if (ec != std::errc() || *end != '\0' || n < 1) {
                err << "kvelar-chat: --learned ждёт число больше нуля, а не '" << value << "'\n";
                return 2;
            }
        }
        return learned(n, out, err);
    }
    if (command == "--check")
        return checkFolder(value ? value : ".", out, err);
    if (command == "--restore") {
        if (!value) {
            err << "kvelar-chat: --restore ждёт имя копии из Base/Backup\n";
            return 2;
        }
        return restore(value, out, err);
    }
    return std::nullopt;
}

} // namespace kvelar::chat
