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

// Reads the whole file. Throws PlatformError::cannotOpen(name) when it is missing, unreadable or
// not a regular file (a folder, a pipe, a device).
std::string readAll(std::string_view name);

// Replaces the file's whole content: writes a temporary file in the same folder, flushes it to
// disk, renames it over the old one (and syncs the folder). On any failure the old file is left
// whole, the temporary file is removed and PlatformError::cannotCreate(name) is thrown. A file
// reached through a symbolic link is replaced where the link points; its permissions are kept.
void writeAll(std::string_view name, std::string_view bytes);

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
