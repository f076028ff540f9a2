#pragma once

// File access below the program's names: the pieces LineList needs to tie what it parsed to the
// exact state of the file on disk.

#include "files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#ifndef XXH_STATIC_LINKING_ONLY
#define XXH_STATIC_LINKING_ONLY // the hash state as a plain member, no allocation
#endif
#include <xxhash.h>

namespace kvelar::files::detail {

// Closes a descriptor on every path out of a function.
class Fd {
public:
    explicit Fd(int fd) noexcept
        : fd_(fd)
    {
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const noexcept { return fd_; }
    // Closes now and reports whether the close succeeded (a deferred write error shows here).
    bool close() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

Stamp fromStat(const struct stat& st) noexcept;

// Removes the temporary files of killed saves of one file (names starting with `prefix`, or of
// every file when it is empty) whose process is gone.
void removeAbandonedTemporaries(const std::filesystem::path& dir, const std::string& prefix);

// Stamp of a resolved path (follows symbolic links).
Stamp stampOf(const std::filesystem::path& path);

// Reads the whole file at a resolved path. *before receives the stamp of the open file taken
// before the first byte was read, so that content and stamp can never be mixed up in the stale
// direction: a change during the read gives a newer stamp at the next look. Throws
// PlatformError::cannotOpen(name).
std::string read(const std::filesystem::path& path, std::string_view name, Stamp* before = nullptr);

// Reads the file at a resolved path from start to end in pieces through one buffer of about
// kReadPiece bytes, handing each piece to `use` (last: the end of the file follows). Every piece but
// the last ends just after a line break (CR or LF): the bytes after the last one in the buffer
// wait for the next piece, and a stretch longer than the buffer without any line break grows it.
// The pieces hold every byte of the file once, in order. *before as for read(); the 1 GiB limit
// holds as for read(). Throws PlatformError::cannotOpen(name).
inline constexpr std::size_t kReadPiece = 128 * 1024;
void readInPieces(const std::filesystem::path& path, std::string_view name, Stamp* before,
    const std::function<void(std::string_view piece, bool last)>& use);

// A fast 64-bit fingerprint of a byte stream (XXH3); the result does not depend on how the stream
// is cut into pieces. Not a defence against a forger: it tells a file that was edited from the one
// that was saved.
class ContentHash {
public:
    ContentHash() noexcept;
    void add(std::string_view bytes) noexcept;
    std::uint64_t value() const noexcept;
    static std::uint64_t of(std::string_view bytes) noexcept;

private:
    XXH3_state_t state_;
};

// The fingerprint of the file's whole content, read in small pieces (nothing as large as the file
// is held). *before as for read(). Throws PlatformError::cannotOpen(name).
std::uint64_t fingerprint(const std::filesystem::path& path, std::string_view name, Stamp* before = nullptr);

// Takes a file's content piece by piece as it is produced.
class Sink {
public:
    virtual void put(std::string_view bytes) = 0;
    // Appends `length` bytes of the open file `from`, starting at `offset`. False when they cannot
    // all be read (some may have been appended).
    virtual bool copy(int from, std::uint64_t offset, std::uint64_t length);

protected:
    ~Sink() = default;
};

// writeAll() for a resolved path. Throws PlatformError::cannotCreate(name).
void write(const std::filesystem::path& path, std::string_view name, std::string_view bytes);

// What a durable save placed on disk.
struct Written {
    std::uint64_t hash = 0; // ContentHash of the bytes written; 0 when not known
    // The modification time the save gave the file (0 when it could not set one): a moment the
    // file system's clock has already passed, so any later write to the file, however soon and of
    // whatever size, gives it another time. A stamp still showing it proves the content is ours.
    std::int64_t ownMtimeNs = 0;
};

// The same durable, atomic replacement, for content that produce() hands to the sink in pieces,
// so that it never has to exist whole in memory. An exception from produce() leaves the old file
// whole and is passed on.
Written write(
    const std::filesystem::path& path, std::string_view name, const std::function<void(Sink&)>& produce);

// Extends a document in place, for a file whose bytes are known: the first `keep` bytes stay,
// and `tail` replaces what follows them. The byte at `keep` must be the one that ends the document
// for its readers (an RTF file's closing brace), so that bytes after it are ignored. Every step
// leaves a file that reads as the old or the new document: tail[1..] is written after that byte
// and flushed to disk, then tail[0] takes its place (one byte: on disk at once or not at all) and
// is flushed. A killed append leaves the old document, possibly followed by bytes its readers
// ignore; a failed one (a full disk) restores the old bytes and throws
// PlatformError::cannotCreate(name). Returns what write() returns, without a hash (0); nullopt,
// with nothing written, when the file is not the one whose bytes are known (its stamp is not
// `expected`: replaced or changed since), not a regular file or not writable.
std::optional<Written> extend(const std::filesystem::path& path, std::string_view name, const Stamp& expected,
    std::uint64_t keep, std::string_view tail);

// The wall clock in nanoseconds, the clock file times are taken from.
std::int64_t nowNs() noexcept;

// True when a change made to the file after `seenAtNs` (the time just before the stamp was taken)
// could carry the very same time stamps because the file system's clock had not yet moved on.
// Such a stamp proves nothing about later changes of the same size.
bool isRacy(const Stamp& stamp, std::int64_t seenAtNs) noexcept;

} // namespace kvelar::files::detail
