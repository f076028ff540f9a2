#pragma once

// File access below the program's names: the pieces LineList needs to tie what it parsed to the
// exact state of the file on disk.

#include "files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvelar::files::detail {

// Stamp of a resolved path (follows symbolic links).
Stamp stampOf(const std::filesystem::path& path);

// Reads the whole file at a resolved path. *before receives the stamp of the open file taken
// before the first byte was read, so that content and stamp can never be mixed up in the stale
// direction: a change during the read gives a newer stamp at the next look. Throws
// PlatformError::cannotOpen(name).
std::string read(const std::filesystem::path& path, std::string_view name, Stamp* before = nullptr);

// writeAll() for a resolved path. Throws PlatformError::cannotCreate(name).
void write(const std::filesystem::path& path, std::string_view name, std::string_view bytes);

// The wall clock in nanoseconds, the clock file times are taken from.
std::int64_t nowNs() noexcept;

// True when a change made to the file after `seenAtNs` (the time just before the stamp was taken)
// could carry the very same time stamps because the file system's clock had not yet moved on.
// Such a stamp proves nothing about later changes of the same size.
bool isRacy(const Stamp& stamp, std::int64_t seenAtNs) noexcept;

} // namespace kvelar::files::detail
