#include "base_backup.h"

#include "base_files.h"
#include "base_lock.h"
#include "codepage.h"
#include "errors.h"
#include "files.h"
#include "files_p.h"
#include "learning_journal.h"
#include "line_list.h"
#include "text_formats.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

namespace kvelar::backup {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolder = base_files::kBackupFolder;
// The knowledge-base files and the learning journal that describes them.
constexpr const char* kFiles[] = { "Words.Dat", "W1.Dat", "W2.Dat", "X.Dat", "Povtor.Dat", "Collection.Dat",
    "BigString.Dat", "CPUpvt.dat", "AI.dat", "Pause.Dat", "Begin.dat", "Journal.jsonl" };

std::string t(const char* utf8)
{
    return cp1251::fromUtf8(utf8);
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && cp1251::upper(a) == cp1251::upper(b);
}

// A name this module gives a backup: "yyyy-MM-dd_HH-mm-ss", possibly "-N" after it.
bool isBackupName(std::string_view name)
{
    static constexpr std::string_view form = "0000-00-00_00-00-00";
    if (name.size() < form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (form[i] == '0' ? !digit : name[i] != form[i])
            return false;
    }
    const std::string_view rest = name.substr(form.size());
    return rest.empty()
        || (rest.size() >= 2 && rest[0] == '-'
            && std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

std::string now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

} // namespace

namespace {

// readableAsText over content handed over in pieces, each but the last ending just after a line
// break (an escape's backslash is then never a piece's last byte), so that a large file is checked
// as it is read, without a buffer of its size.
class TextCheck {
public:
    void add(std::string_view piece)
    {
        if (form_ != Form::Unknown)
            return scan(piece);
        if (start_.empty() && text::formShows(piece))
            return decide(piece);
        start_.append(piece);
        if (text::formShows(start_)) {
            decide(start_);
            start_ = std::string();
        }
    }

    bool finish()
    {
        if (form_ == Form::Unknown)
            decide(start_);
        // Plain text without a NUL byte is readable; a document whose groups never closed is not.
        return decided_ ? readable_ : form_ == Form::Plain;
    }

    // The form, from the content's first bytes (or the whole content), and the check of them.
    void decide(std::string_view start)
    {
        form_ = text::isRtf(start) ? Form::Rtf : Form::Plain;
        scan(start);
    }

private:
    void scan(std::string_view bytes)
    {
        if (decided_)
            return;
        if (form_ == Form::Plain) {
            if (bytes.find('\0') != std::string_view::npos)
                settle(false);
            return;
        }
        // An RTF document ends at the brace that closes its first group; readers ignore what
        // follows, which is where an append that is under way (or was killed) keeps its new tail.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\0')
                return settle(false);
            if (c == '\\')
                ++i;
            else if (c == '{')
                ++depth_;
            else if (c == '}' && --depth_ == 0)
                return settle(true);
        }
    }

    void settle(bool readable)
    {
        decided_ = true;
        readable_ = readable;
    }

    enum class Form { Unknown, Rtf, Plain } form_ = Form::Unknown;
    std::string start_; // the first bytes, until they show the form
    long depth_ = 0;
    bool decided_ = false;
    bool readable_ = false;
};

// The same for a file, read in pieces. Throws PlatformError::cannotOpen(name).
bool fileReadableAsText(const std::string& name)
{
    TextCheck check;
    files::detail::readInPieces(
        files::resolve(name), name, nullptr, [&](std::string_view piece, bool) { check.add(piece); });
    return check.finish();
}

} // namespace

bool readableAsText(std::string_view bytes) noexcept
{
    TextCheck check;
    check.decide(bytes); // the whole content: nothing is held
    return check.finish();
}

std::vector<std::string> list()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(files::resolve(kFolder), ec)) {
        const std::string name = entry.path().filename().string();
        if (isBackupName(name) && entry.is_directory(ec))
            names.push_back(name);
    }
    // The names sort as their times; a "-N" of the same second sorts after the plain one.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() && a.compare(0, 19, b, 0, 19) == 0 ? a.size() > b.size() : a > b;
    });
    return names;
}

std::string makeBackup()
{
    const fs::path root = files::resolve(kFolder);
    std::string name = now();
    std::error_code ec;
    for (int n = 2; fs::exists(root / name, ec); ++n)
        name = now().substr(0, 19) + "-" + std::to_string(n);
    const std::string folder = std::string(kFolder) + "\\" + name;
    if (!fs::create_directories(files::resolve(folder), ec) || ec)
        throw PlatformError::cannotCreate(folder);
    for (const char* file : kFiles) {
        const std::string source = base_files::pathOf(file);
        if (!files::stamp(source).exists)
            continue;
        std::string bytes;
        try {
            bytes = files::readAll(source);
        } catch (const PlatformError&) {
            continue; // a file that cannot be read has nothing to save; the newer backups keep it
        }
        files::writeAll(folder + "\\" + file, bytes);
    }
    const auto names = list();
    for (std::size_t i = kKept; i < names.size(); ++i)
        fs::remove_all(root / names[i], ec);
    return name;
}

void beforeSave(const std::function<void(const std::string&)>& report)
{
    static std::set<std::string> done; // working folders backed up in this run
    std::error_code ec;
    const std::string here = fs::current_path(ec).string();
    if (!done.insert(here).second)
        return;
    try {
        makeBackup();
    } catch (const PlatformError& e) {
        if (report)
            report(t("Резервная копия базы не сделана (") + e.what() + t("); бот учится дальше."));
    } catch (const std::exception& e) {
        if (report)
            report(t("Резервная копия базы не сделана; бот учится дальше."));
    }
}

std::vector<Unreadable> unreadableFiles()
{
    std::vector<Unreadable> out;
    const auto backups = list();
    for (const char* file : kFiles) {
        const std::string name = base_files::pathOf(file);
        if (!files::stamp(name).exists || std::string_view(file) == journal::kFileName + 5)
            continue;
        bool readable = false;
        try {
            readable = fileReadableAsText(name);
        } catch (const PlatformError&) {
        }
        if (readable)
            continue;
        Unreadable u { file, {} };
        for (const auto& b : backups) {
            try {
                if (fileReadableAsText(std::string(kFolder) + "\\" + b + "\\" + file)) {
                    u.backup = b;
                    break;
                }
            } catch (const PlatformError&) {
            }
        }
        out.push_back(std::move(u));
    }
    return out;
}

std::vector<std::string> restore(std::string_view name, const std::vector<std::string>& wanted)
{
    std::string bare(name);
    for (const char* prefix : { "Base/Backup/", "Base\\Backup\\", "./Base/Backup/" }) {
        if (bare.size() > std::strlen(prefix) && sameName(bare.substr(0, std::strlen(prefix)), prefix))
            bare.erase(0, std::strlen(prefix));
    }
    while (!bare.empty() && (bare.back() == '/' || bare.back() == '\\'))
        bare.pop_back();
    // Only a backup this program made: a plain name, no path, so the command can never read files
    // from elsewhere.
    const auto names = list();
    if (!isBackupName(bare) || std::find(names.begin(), names.end(), bare) == names.end())
        throw PlatformError::cannotOpen(std::string(kFolder) + "\\" + bare);

    const BaseLock lock; // no other program learns into the files while they are put back
    const std::string folder = std::string(kFolder) + "\\" + bare;
    std::vector<std::pair<std::string, std::string>> contents;
    for (const char* file : kFiles) {
        if (!wanted.empty() && std::none_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
                return sameName(w, file);
            }))
            continue;
        const std::string source = folder + "\\" + file;
        if (!files::stamp(source).exists)
            continue;
        contents.emplace_back(file, files::readAll(source));
    }
    makeBackup();
    std::vector<std::string> restored;
    for (const auto& [file, bytes] : contents) {
        files::writeAll(base_files::pathOf(file), bytes);
        restored.push_back(file);
    }
    return restored;
}

} // namespace kvelar::backup
