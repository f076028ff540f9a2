#pragma once

// The parse cache: what each file held when it was last parsed or saved by this process, keyed by
// its path on disk, so that a file whose stamp proves it unchanged is handed out without being
// read, and lines added to a file this process saved can be appended. Process-wide and
// thread-safe.

#include "files.h"
#include "files_p.h"
#include "lines.h"
#include "text_formats.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kvelar::parse_cache {

// The file's lines: the cached snapshot while the file is unchanged, else read and parsed (and
// remembered). Throws PlatformError::cannotOpen(name).
std::shared_ptr<const Lines> load(const std::filesystem::path& path, std::string_view name);

// Records that a durable save placed text::writeRtf(*lines) at `path`, so that the next load
// needs no parse; `offsets` (may be null) are the document's line offsets.
void saved(const std::filesystem::path& path, const files::detail::Written& written,
    std::shared_ptr<const Lines> lines, std::shared_ptr<const text::RtfOffsets> offsets = nullptr);

// When the file at `path` holds exactly text::writeRtf(old), as this process saved it and nobody
// has written to it since, and `lines` is `old` with lines added at the end: the file's stamp, the
// number of lines of `old` and the document's line offsets (null when not known). Nullopt
// otherwise.
struct OwnPrefix {
    files::Stamp stamp;
    std::size_t lines = 0;
    std::shared_ptr<const text::RtfOffsets> offsets;
};
std::optional<OwnPrefix> ownPrefix(const std::filesystem::path& path, const Lines& lines);

// When the file at `path` holds exactly text::writeRtf(old) as this process saved it, with its
// line offsets known, and nobody has written to it since: the file's stamp, its offsets and the
// runs of `lines` that are lines of `old` (the very same characters, found by address). Nullopt
// otherwise, or when no line of `lines` is found there.
struct OwnRuns {
    files::Stamp stamp;
    std::shared_ptr<const text::RtfOffsets> offsets;
    std::vector<text::RtfRun> runs;
};
std::optional<OwnRuns> ownRuns(const std::filesystem::path& path, const Lines& lines);

// True when the file, as it is on disk now, was read with characters that 1251 cannot hold:
// saving what was read from it would put '?' in their place.
bool readWithLoss(const std::filesystem::path& path);

// Forgets every file.
void clear();

} // namespace kvelar::parse_cache
