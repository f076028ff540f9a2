#pragma once

// Durable, atomic whole-file writes by program file name, the read-only check they make, and the
// clean-up of what killed saves leave behind.

#include <filesystem>
#include <string_view>

namespace kvelar::files {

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

} // namespace kvelar::files
