#pragma once

// Whole-file reads by program file name, and the stamps that identify a file's content on disk.

#include <cstdint>
#include <string>
#include <string_view>

namespace kvelar::files {

// The largest file the program reads. A larger one (a sparse file, a log grown for years) would
// take more memory than the program should ever ask for; it is refused at its load.
inline constexpr std::uintmax_t kMaxFileSize = std::uintmax_t { 1 } << 30; // 1 GiB

// Reads the whole file. Throws PlatformError::cannotOpen(name) when it is missing, unreadable or
// not a regular file (a folder, a pipe, a device), and with the reason added when it is larger
// than kMaxFileSize.
std::string readAll(std::string_view name);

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
