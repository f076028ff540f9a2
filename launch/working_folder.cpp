#include "codepage.h"
#include "files.h"
#include "launch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvelar::launch {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

std::string reason(int error)
{
    return std::strerror(error);
}

// The path of a name relative to the current directory as the programs find it (letter case not
// significant, the case of an existing entry kept).
fs::path resolved(const fs::path& rel)
{
    return files::resolve(cp1251::fromUtf8(rel.generic_string()));
}

bool present(const fs::path& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Flushes a file or a folder's entries to disk; an error here means the data may not be there.
void syncPath(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw LaunchError("cannot write " + quoted(path) + ": " + reason(error));
}

void copyFile(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        throw LaunchError("cannot read the shipped file " + quoted(from));
    fs::copy_file(from, to, ec);
    if (ec)
        throw LaunchError("cannot copy " + quoted(from) + " to " + quoted(to) + ": " + ec.message());
    syncPath(to);
}

void makeFolder(const fs::path& path)
{
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        throw LaunchError("cannot create the folder " + quoted(path) + ": " + reason(errno));
}

// A temporary folder beside its destination, removed again unless it was renamed into place.
// Its name carries the process id, so that the leftover of a killed start can be told from the
// folder of a start running at the same time.
class SeedFolder {
public:
    SeedFolder(const fs::path& dir, const std::string& prefix)
    {
        removeAbandoned(dir, prefix);
        std::string pattern = (dir / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw LaunchError("cannot create a folder in " + quoted(dir) + ": " + reason(errno));
        path_ = pattern;
        // mkdtemp makes the folder private; give it the mode a new folder normally gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(path_.c_str(), 0777 & ~mask);
    }
    ~SeedFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    SeedFolder(const SeedFolder&) = delete;
    SeedFolder& operator=(const SeedFolder&) = delete;

    const fs::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    static void removeAbandoned(const fs::path& dir, const std::string& prefix)
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(prefix))
                continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(entry.path(), ec);
        }
    }

    fs::path path_;
};

// Copies the shipped tree (regular files and folders) into an empty folder.
void copyTree(const fs::path& shipped, const fs::path& to)
{
    std::error_code ec;
    std::vector<fs::path> folders { to };
    for (auto it = fs::recursive_directory_iterator(shipped, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path target = to / it->path().lexically_relative(shipped);
        if (it->is_directory(ec)) {
            makeFolder(target);
            folders.push_back(target);
        } else {
            copyFile(it->path(), target);
        }
    }
    if (ec)
        throw LaunchError("cannot read the shipped data " + quoted(shipped) + ": " + ec.message());
    for (const auto& folder : folders)
        syncPath(folder);
}

// Moves a file into place unless something is there already; false when it was.
bool moveIfAbsent(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw LaunchError("cannot create " + quoted(fs::absolute(to)) + ": " + reason(errno));
    // A file system without the no-replace rename: a hard link fails as well when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throw LaunchError("cannot create " + quoted(fs::absolute(to)) + ": " + reason(errno));
    }
    ::unlink(from.c_str());
    return true;
}

// Creates a working folder that does not exist yet: the whole shipped tree is copied into a
// temporary folder beside it, which is then renamed. Another program seeding the same folder at
// the same moment wins the rename, and this one leaves the folder to it.
void createSeeded(const fs::path& folder, const fs::path& shipped)
{
    const fs::path parent = folder.parent_path();
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
        throw LaunchError("cannot create the folder " + quoted(parent) + ": " + ec.message());
    SeedFolder seed(parent, "." + folder.filename().string() + ".seed-");
    copyTree(shipped, seed.path());
    if (::rename(seed.path().c_str(), folder.c_str()) != 0) {
        if (errno == EEXIST || errno == ENOTEMPTY)
            return;
        throw LaunchError("cannot create the working folder " + quoted(folder) + ": " + reason(errno));
    }
    seed.release();
    syncPath(parent);
}

// Adds to the current directory the shipped files and folders it lacks. The missing files are
// copied into a temporary folder first; only whole copies are moved into place, one rename each,
// and a name taken in the meantime is left to whoever took it.
void addMissing(const fs::path& shipped)
{
    std::error_code ec;
    std::vector<fs::path> missingFiles; // and folders, each copied whole
    for (auto it = fs::recursive_directory_iterator(shipped, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(shipped);
        if (present(resolved(rel)))
            continue;
        if (it->is_directory(ec))
            it.disable_recursion_pending(); // its files are copied with it
        missingFiles.push_back(rel);
    }
    if (ec)
        throw LaunchError("cannot read the shipped data " + quoted(shipped) + ": " + ec.message());
    if (missingFiles.empty())
        return;

    SeedFolder seed(".", ".kvelar-seed-");
    for (const auto& rel : missingFiles) {
        fs::create_directories(seed.path() / rel.parent_path(), ec);
        if (ec)
            throw LaunchError(
                "cannot create a folder in " + quoted(fs::absolute(seed.path())) + ": " + ec.message());
        if (fs::is_directory(shipped / rel, ec)) {
            makeFolder(seed.path() / rel);
            copyTree(shipped / rel, seed.path() / rel);
        } else {
            copyFile(shipped / rel, seed.path() / rel);
        }
    }
    std::vector<fs::path> touched;
    for (const auto& rel : missingFiles) {
        const fs::path target = resolved(rel);
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        if (!present(folder)) {
            fs::create_directories(folder, ec);
            if (ec)
                throw LaunchError(
                    "cannot create the folder " + quoted(fs::absolute(folder)) + ": " + ec.message());
        }
        if (moveIfAbsent(seed.path() / rel, target))
            touched.push_back(folder);
    }
    for (const auto& folder : touched)
        syncPath(folder);
}

} // namespace

Environment Environment::current()
{
    const auto get = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    Environment env { get("KVELAR_HOME"), get("XDG_DATA_HOME"), get("HOME") };
    if (env.home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            env.home = pw->pw_dir;
    return env;
}

bool currentIsWorkingFolder()
{
    std::error_code ec;
    return fs::is_regular_file(files::resolve("Config.ini"), ec)
        && fs::is_directory(files::resolve("Base"), ec);
}

Choice chooseWorkingFolder(const std::optional<std::string>& homeOption, const Environment& env)
{
    if (homeOption)
        return { fs::absolute(*homeOption), true };
    if (currentIsWorkingFolder())
        return { fs::current_path(), false };
    if (!env.kvelarHome.empty())
        return { fs::absolute(env.kvelarHome), true };
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (!env.xdgDataHome.empty() && fs::path(env.xdgDataHome).is_absolute())
        return { fs::path(env.xdgDataHome) / "kvelar", true };
    if (!env.home.empty())
        return { fs::absolute(fs::path(env.home) / ".local" / "share" / "kvelar"), true };
    throw LaunchError("no folder for the working data: HOME is not set (give one with --home DIR)");
}

void enterWorkingFolder(const fs::path& given, const fs::path& shipped)
{
    fs::path folder = given.lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
        folder = folder.parent_path();
    std::error_code ec;
    const bool haveShipped = fs::is_directory(shipped, ec);
    const auto status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        throw LaunchError("the working folder " + quoted(folder) + " is not a folder");
    if (!fs::exists(status)) {
        if (!haveShipped)
            throw LaunchError("cannot create the working folder " + quoted(folder) + ": the shipped data "
                + quoted(shipped) + " is missing");
        createSeeded(folder, shipped);
    }
    if (::chdir(folder.c_str()) != 0)
        throw LaunchError("cannot enter the working folder " + quoted(folder) + ": " + reason(errno));
    if (haveShipped)
        addMissing(shipped);
    else if (!currentIsWorkingFolder())
        throw LaunchError("the working folder " + quoted(folder)
            + " lacks Config.ini or Base/, and the shipped data " + quoted(shipped)
            + " to seed it from is missing");
}

fs::path shippedDataFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = (program.parent_path() / KVELAR_DATA_FROM_BIN).lexically_normal();
        if (fs::is_directory(beside, ec))
            return beside;
    }
    return KVELAR_INSTALLED_DATA;
}

} // namespace kvelar::launch
