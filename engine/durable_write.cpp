// Durable, atomic whole-file writes (a temporary file flushed to disk and renamed over the old
// one), appends that leave a readable document at every step, and the clean-up of the temporary
// files of killed saves.

#include "durable_write.h"

#include "errors.h"
#include "files_p.h"
#include "paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvelar::files {

namespace fs = std::filesystem;

namespace detail {

// A save killed before its rename leaves its temporary file behind. Such leftovers of this file
// ("<prefix><pid>-...") whose process is gone are removed after the next successful save; with an
// empty prefix, those of every file (".<name>.tmp-<pid>-...").
void removeAbandonedTemporaries(const fs::path& dir, const std::string& prefix)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        std::size_t k = prefix.size();
        if (!prefix.empty()) {
            if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
                continue;
        } else {
            const std::size_t mark = name.rfind(".tmp-");
            if (name.empty() || name.front() != '.' || mark == std::string_view::npos || mark == 0)
                continue;
            k = mark + 5;
        }
        const std::size_t digits = k;
        long pid = 0;
        while (k < name.size() && name[k] >= '0' && name[k] <= '9' && pid < 100'000'000)
            pid = pid * 10 + (name[k++] - '0');
        if (k == digits || k >= name.size() || name[k] != '-')
            continue;
        if (pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            stale.emplace_back(name);
    }
    ::closedir(d);
    for (const auto& name : stale)
        ::unlink((dir / name).c_str());
}

namespace {

// Gives the file a modification time just before the file system's current one (the coarse
// clock that stamps file changes), which no later write can give it again. Returns that time, or
// 0 when the file system did not keep it exactly (coarse time stamps, no support).
std::int64_t markAsOwn(int fd) noexcept
{
    timespec now {};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return 0;
    const std::int64_t ownNs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec - 1;
    const timespec times[2] = { { 0, UTIME_OMIT }, { ownNs / 1'000'000'000, ownNs % 1'000'000'000 } };
    struct stat st;
    if (::futimens(fd, times) != 0 || ::fstat(fd, &st) != 0)
        return 0;
    return fromStat(st).mtimeNs == ownNs ? ownNs : 0;
}

} // namespace

void write(const fs::path& target, std::string_view name, std::string_view bytes)
{
    write(target, name, [bytes](Sink& sink) { sink.put(bytes); });
}

namespace {

bool systemSaysWritable(const fs::path& path, unsigned mode)
{
    return (mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

std::atomic<WritableCheck> writableCheck { &systemSaysWritable };

} // namespace

namespace {

// The file a save replaces: writing through a link replaces the file it points to, not the link.
fs::path destinationOf(const fs::path& target)
{
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::canonical(target, ec);
        if (!ec)
            return real;
    }
    return target;
}

// A new, hidden temporary file in `dir` whose name starts with `prefix`, in the same folder as the
// file it will replace so that the rename stays on one file system. Throws
// PlatformError::cannotCreate(name).
std::pair<fs::path, int> createTemporary(
    const fs::path& dir, const std::string& prefix, std::string_view name)
{
    static std::atomic<unsigned> counter { 0 };
    thread_local std::mt19937_64 rng { std::random_device {}() };
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempName = prefix;
        tempName.append(std::to_string(::getpid()))
            .append("-")
            .append(std::to_string(counter++))
            .append("-")
            .append(std::to_string(rng() % 1'000'000'000));
        fs::path temp = dir / tempName;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return { std::move(temp), fd };
        if (errno != EEXIST)
            break;
    }
    throw PlatformError::cannotCreate(name);
}

// Takes the pieces of a save into the temporary file, fingerprinting them on the way.
class FileSink final : public Sink {
public:
    explicit FileSink(int fd)
        : fd_(fd)
    {
    }
    void put(std::string_view bytes) override
    {
        if (hashed_)
            hash_.add(bytes);
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw WriteFailed();
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
            written_ += static_cast<std::size_t>(n);
        }
        startFlush();
    }
    bool copy(int from, std::uint64_t offset, std::uint64_t length) override
    {
        // The copied bytes never pass through here: the hash of the whole is not known.
        hashed_ = false;
        while (length > 0 && copyRange_) {
            // Within the system, without a copy through this process's memory.
            loff_t in = static_cast<loff_t>(offset);
            const ssize_t n = ::copy_file_range(from, &in, fd_, nullptr, length, 0);
            if (n > 0) {
                offset += static_cast<std::uint64_t>(n);
                length -= static_cast<std::uint64_t>(n);
                written_ += static_cast<std::size_t>(n);
                startFlush();
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n == 0) {
                return false; // the file is shorter than it should be
            } else {
                // Not supported here (another file system, an old system) or failed: the plain
                // way below tells a read error from a write error.
                copyRange_ = false;
            }
        }
        return Sink::copy(from, offset, length);
    }
    std::uint64_t hash() const noexcept { return hashed_ ? hash_.value() : 0; }
    struct WriteFailed { };

private:
    void startFlush() noexcept
    {
#ifdef SYNC_FILE_RANGE_WRITE
        // The disk starts on what is written while the rest is still being made, so that the
        // flush at the end waits for the tail only. (Only a head start: fsync() still decides.)
        if (written_ - started_ >= std::size_t { 2 } << 20) {
            (void)::sync_file_range(fd_, static_cast<off_t>(started_),
                static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
            started_ = written_;
        }
#endif
    }

    int fd_;
    ContentHash hash_;
    bool hashed_ = true;
    bool copyRange_ = true;
    std::size_t written_ = 0;
    std::size_t started_ = 0;
};

} // namespace

Written write(const fs::path& target, std::string_view name, const std::function<void(Sink&)>& produce)
{
    const fs::path dest = destinationOf(target);
    const fs::path dir = dest.parent_path().empty() ? fs::path(".") : dest.parent_path();

    struct stat old;
    const bool hadOld = ::stat(dest.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode))
        throw PlatformError::cannotCreate(name);
    // The rename below needs only the folder's permission: a file made read-only to keep it as it
    // is would be replaced all the same.
    if (hadOld && !writableCheck.load()(dest, old.st_mode))
        throw PlatformError::cannotCreate(name);

    std::string prefix = ".";
    prefix.append(dest.filename().string().substr(0, 160)).append(".tmp-"); // within NAME_MAX
    const std::pair<fs::path, int> created = createTemporary(dir, prefix, name);
    const fs::path& temp = created.first;
    Fd fd(created.second);
    const auto fail = [&]() -> PlatformError {
        fd.close();
        ::unlink(temp.c_str());
        return PlatformError::cannotCreate(name);
    };

    if (hadOld)
        (void)::fchmod(fd.get(), old.st_mode & 07777); // keep the file's permissions
    FileSink sink(fd.get());
    try {
        produce(sink);
    } catch (const FileSink::WriteFailed&) {
        throw fail();
    } catch (...) {
        fd.close();
        ::unlink(temp.c_str());
        throw;
    }

    // On disk, then in place: a crash before the rename leaves the old file, after it the new one.
    const std::int64_t ownMtime = markAsOwn(fd.get());
    if (::fsync(fd.get()) != 0)
        throw fail();
    if (!fd.close()) {
        ::unlink(temp.c_str());
        throw PlatformError::cannotCreate(name);
    }
    if (::rename(temp.c_str(), dest.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw PlatformError::cannotCreate(name);
    }
    // Make the rename itself durable. The new content is already in place and complete, so a
    // folder that cannot be synced (some file systems refuse) does not turn the save into a failure.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0)
        (void)::fsync(dirFd.get());
    removeAbandonedTemporaries(dir, prefix);
    return { sink.hash(), ownMtime };
}

bool Sink::copy(int from, std::uint64_t offset, std::uint64_t length)
{
    constexpr std::size_t kPiece = 128 * 1024;
    std::unique_ptr<char[]> buffer;
    while (length > 0) {
        if (!buffer)
            buffer.reset(new char[kPiece]);
        const ssize_t n = ::pread(from, buffer.get(),
            static_cast<std::size_t>(std::min<std::uint64_t>(length, kPiece)), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        put({ buffer.get(), static_cast<std::size_t>(n) });
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}

namespace {

// pwrite() of all the bytes, retrying on a signal.
bool writeAt(int fd, std::string_view bytes, std::uint64_t offset) noexcept
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

} // namespace

std::optional<Written> extend(const fs::path& path, std::string_view name, const Stamp& expected,
    std::uint64_t keep, std::string_view tail)
{
    if (tail.empty())
        return std::nullopt;
    // Not a regular file of our own any more (replaced, changed, made read-only, a link): nothing
    // is written, and the caller saves the whole file the ordinary way.
    Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || fromStat(st) != expected
        || static_cast<std::uint64_t>(st.st_size) <= keep || !writableCheck.load()(path, st.st_mode))
        return std::nullopt;
    const auto oldSize = static_cast<std::uint64_t>(st.st_size);
    // What the steps overwrite, so that a failure can put it back.
    char closing = 0;
    if (::pread(fd.get(), &closing, 1, static_cast<off_t>(keep)) != 1)
        return std::nullopt;
    std::string overwritten(
        static_cast<std::size_t>(std::min<std::uint64_t>(oldSize - keep - 1, tail.size() - 1)), '\0');
    if (!overwritten.empty()
        && ::pread(fd.get(), overwritten.data(), overwritten.size(), static_cast<off_t>(keep + 1))
            != static_cast<ssize_t>(overwritten.size()))
        return std::nullopt;

    auto restore = [&] {
        (void)writeAt(fd.get(), overwritten, keep + 1);
        (void)::ftruncate(fd.get(), static_cast<off_t>(oldSize));
        (void)::fsync(fd.get());
        return PlatformError::cannotCreate(name);
    };
    const std::uint64_t newSize = keep + tail.size();
    if (!writeAt(fd.get(), tail.substr(1), keep + 1)
        || (newSize < oldSize && ::ftruncate(fd.get(), static_cast<off_t>(newSize)) != 0)
        || ::fsync(fd.get()) != 0)
        throw restore();
    if (!writeAt(fd.get(), tail.substr(0, 1), keep))
        throw restore();
    const std::int64_t ownMtime = markAsOwn(fd.get());
    if (::fsync(fd.get()) != 0) {
        (void)writeAt(fd.get(), std::string_view(&closing, 1), keep);
        throw restore();
    }
    if (!fd.close())
        throw PlatformError::cannotCreate(name);
    return Written { 0, ownMtime };
}

} // namespace detail

void removeAbandonedSaves(std::string_view folder)
{
    detail::removeAbandonedTemporaries(resolve(folder), {});
}

void writeAll(std::string_view name, std::string_view bytes)
{
    detail::write(resolve(name), name, bytes);
}

void setWritableCheck(WritableCheck check) noexcept
{
    detail::writableCheck.store(check ? check : &detail::systemSaysWritable);
}

} // namespace kvelar::files
