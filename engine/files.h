#pragma once

// File access as the program sees it: names written the old way ("Base\Words.Dat", relative to the
// working directory, letter case not significant) mapped onto a case-sensitive file system, whole-file
// reads, and durable atomic whole-file writes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvelar::files {

// Maps a program file name (1251 bytes; '\' or '/' as separators; relative to the current working
// directory or absolute) to a path on disk. Each component is looked up without regard to letter
// case; when no entry matches, the component is kept as written (so a new file is created with the
// name as the program spells it). Never fails.
std::filesystem::path resolve(std::string_view name);

// The largest file the program reads. A larger one (a sparse file, a log grown for years) would
// take more memory than the program should ever ask for; it is refused at its load.
inline constexpr std::uintmax_t kMaxFileSize = std::uintmax_t { 1 } << 30; // 1 GiB

// Reads the whole file. Throws PlatformError::cannotOpen(name) when it is missing, unreadable or
// not a regular file (a folder, a pipe, a device), and with the reason added when it is larger
// than kMaxFileSize.
std::string readAll(std::string_view name);

// Replaces the file's whole content: writes a temporary file in the same folder, flushes it to
// disk, renames it over the old one (and syncs the folder). On any failure the old file is left
// whole, the temporary file is removed and PlatformError::cannotCreate(name) is thrown. A file
// reached through a symbolic link is replaced where the link points; its permissions are kept.
// An existing file that this user may not write (made read-only to keep it as it is) is not
// replaced: PlatformError::cannotCreate(name).
void writeAll(std::string_view name, std::string_view bytes);

// Whether this user may replace the existing file at `path` (st: its stat). The default asks the
// system (access(W_OK)) and also treats a file without any write permission bit as read-only, so
// that `chmod a-w` protects a file from a program run as root too. Tests replace it.
using WritableCheck = bool (*)(const std::filesystem::path& path, unsigned mode);
void setWritableCheck(WritableCheck check) noexcept; // nullptr restores the default

// Removes from `folder` the temporary files left by saves that were killed before their rename
// (".<name>.tmp-<pid>-..."), when the process that made them is gone. Run at start, so that a
// crash leaves no litter behind; a save in progress in another program is left alone.
void removeAbandonedSaves(std::string_view folder);

// Identity of a file's current content on disk as far as the file system can prove it: size,
// inode, device and modification time in nanoseconds. Two equal stamps mean the file was not
// changed in between (used to skip re-parsing an unchanged file). exists is false when the file
// cannot be examined.
struct Stamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp stamp(std::string_view name);

} // namespace kvelar::files
