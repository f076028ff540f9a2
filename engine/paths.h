#pragma once

// File names as the program writes them ("Base\\Words.Dat", relative to the working directory,
// letter case not significant), mapped onto a case-sensitive file system.

#include <filesystem>
#include <string_view>

namespace kvelar::files {

// Maps a program file name (1251 bytes; '\' or '/' as separators; relative to the current working
// directory or absolute) to a path on disk. Each component is looked up without regard to letter
// case; when no entry matches, the component is kept as written (so a new file is created with the
// name as the program spells it). Never fails.
std::filesystem::path resolve(std::string_view name);

} // namespace kvelar::files
