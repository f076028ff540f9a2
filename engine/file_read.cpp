// Whole-file reads, the content fingerprint and the stamps that tie a file's content to the
// state of the file on disk.

#include "file_read.h"

#include "errors.h"
#include "files_p.h"
#include "paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvelar::files {

namespace fs = std::filesystem;

std::string readAll(std::string_view name)
{
    return detail::read(resolve(name), name);
}

Stamp stamp(std::string_view name)
{
    return detail::stampOf(resolve(name));
}

namespace detail {

Stamp fromStat(const struct stat& st) noexcept
{
    Stamp s;
    s.exists = true;
    s.size = static_cast<std::uintmax_t>(st.st_size);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return s;
}

Stamp stampOf(const fs::path& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return fromStat(st);
}

namespace {

PlatformError tooLarge(std::string_view name)
{
    return PlatformError::cannotOpen(name, "the file is larger than 1 GiB");
}
static_assert(kMaxFileSize == 1u << 30, "the message above names the limit");

// Opens a file for reading whole. Non-blocking, so that a pipe in a file's place cannot stall the
// program; only regular files are read (a device could deliver bytes without end).
int openForReading(const fs::path& path, std::string_view name, struct stat& st)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw PlatformError::cannotOpen(name);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw PlatformError::cannotOpen(name);
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileSize) {
        ::close(fd);
        throw tooLarge(name);
    }
    return fd;
}

// One read() that retries on a signal; throws PlatformError::cannotOpen(name) on an error.
std::size_t readSome(int fd, char* to, std::size_t room, std::string_view name)
{
    for (;;) {
        const ssize_t n = ::read(fd, to, room);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw PlatformError::cannotOpen(name);
    }
}

// The size is only a hint; one byte more shows the end without a second pass when it is right.
std::size_t capacityFor(const struct stat& st)
{
    return st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
}

} // namespace

std::string read(const fs::path& path, std::string_view name, Stamp* before)
{
    struct stat st;
    Fd fd(openForReading(path, name, st));
    if (before)
        *before = fromStat(st);
    // Straight into the string that is handed back: one buffer of the file's size, not a buffer and
    // its copy (on this kind of machine a fresh page costs more than the bytes read into it).
    std::string out;
    out.resize(capacityFor(st));
    std::size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            // Longer than its size said: it may grow while we read, or be a file of size 0 that is
            // not empty.
            if (out.size() > kMaxFileSize) // grown past the limit while being read
                throw tooLarge(name);
            out.resize(std::min<std::size_t>(out.size() * 2, kMaxFileSize + 1));
        }
        const std::size_t n = readSome(fd.get(), out.data() + used, out.size() - used, name);
        if (n == 0)
            break;
        used += n;
    }
    out.resize(used);
    return out;
}

void readInPieces(const fs::path& path, std::string_view name, Stamp* before,
    const std::function<void(std::string_view piece, bool last)>& use)
{
    struct stat st;
    Fd fd(openForReading(path, name, st));
    if (before)
        *before = fromStat(st);
    std::size_t capacity = std::min(capacityFor(st), kReadPiece);
    std::unique_ptr<char[]> buffer(new char[capacity]); // not zero-filled: reads fill what is used
    std::size_t filled = 0; // bytes in the buffer, those after the last line break first
    std::uintmax_t total = 0;
    for (;;) {
        // Fill the buffer, so that a piece is as long as it can be (and the first one shows the
        // file's start whole).
        bool end = false;
        while (filled < capacity) {
            const std::size_t n = readSome(fd.get(), buffer.get() + filled, capacity - filled, name);
            if (n == 0) {
                end = true;
                break;
            }
            filled += n;
            total += n;
            if (total > kMaxFileSize) // grown past the limit while being read
                throw tooLarge(name);
        }
        if (end) {
            use({ buffer.get(), filled }, true);
            return;
        }
        std::size_t cut = filled;
        while (cut > 0 && buffer[cut - 1] != '\r' && buffer[cut - 1] != '\n')
            --cut;
        if (cut == 0) {
            // No line break at all: a longer buffer (as large as the file at most, as read() uses).
            const std::size_t bigger = std::min<std::size_t>(capacity * 2, kMaxFileSize + 1);
            std::unique_ptr<char[]> grown(new char[bigger]);
            std::memcpy(grown.get(), buffer.get(), filled);
            buffer = std::move(grown);
            capacity = bigger;
            continue;
        }
        use({ buffer.get(), cut }, false);
        std::memmove(buffer.get(), buffer.get() + cut, filled - cut);
        filled -= cut;
    }
}

std::uint64_t fingerprint(const fs::path& path, std::string_view name, Stamp* before)
{
    struct stat st;
    Fd fd(openForReading(path, name, st));
    if (before)
        *before = fromStat(st);
    // Small enough to stay in the processor's cache between the read and the hashing.
    const std::unique_ptr<char[]> piece(new char[kReadPiece]);
    ContentHash hash;
    for (;;) {
        const std::size_t n = readSome(fd.get(), piece.get(), kReadPiece, name);
        if (n == 0)
            return hash.value();
        hash.add({ piece.get(), n });
    }
}

// ---------------------------------------------------------------------------------------------
// ContentHash

ContentHash::ContentHash() noexcept
{
    XXH3_64bits_reset(&state_);
}

void ContentHash::add(std::string_view bytes) noexcept
{
    XXH3_64bits_update(&state_, bytes.data(), bytes.size());
}

std::uint64_t ContentHash::value() const noexcept
{
    return XXH3_64bits_digest(&state_);
}

std::uint64_t ContentHash::of(std::string_view bytes) noexcept
{
    return XXH3_64bits(bytes.data(), bytes.size());
}

std::int64_t nowNs() noexcept
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool isRacy(const Stamp& s, std::int64_t seenAtNs) noexcept
{
    // File times come from a coarse clock (one scheduler tick); file systems that store whole
    // seconds (or two, FAT) show it as a zero nanosecond part.
    const bool wholeSeconds = s.mtimeNs % 1'000'000'000 == 0 && s.ctimeNs % 1'000'000'000 == 0;
    const std::int64_t margin = wholeSeconds ? 2'100'000'000 : 100'000'000;
    const std::int64_t latest = s.mtimeNs > s.ctimeNs ? s.mtimeNs : s.ctimeNs;
    return seenAtNs - latest < margin;
}

} // namespace detail

} // namespace kvelar::files
