#pragma once

// The files of the knowledge-base folder: every name the programs open there is spelled here once.
// Paths are relative to the working folder with the backslash separator the files module resolves.

#include <array>
#include <string>
#include <string_view>

namespace kvelar::base_files {

// A file of the folder: its name inside it and its path from the working folder.
struct File {
    const char* name;
    const char* path;
};

inline constexpr File kWords { "Words.Dat", "Base\\Words.Dat" }; // the phrase base
inline constexpr File kW1 { "W1.Dat", "Base\\W1.Dat" }; // fallback answers to questions
inline constexpr File kW2 { "W2.Dat", "Base\\W2.Dat" }; // other fallback answers
inline constexpr File kX { "X.Dat", "Base\\X.Dat" }; // answers to abuse
inline constexpr File kPovtor { "Povtor.Dat", "Base\\Povtor.Dat" }; // answers to a repeated line
inline constexpr File kCollection { "Collection.Dat", "Base\\Collection.Dat" }; // abuse records
inline constexpr File kBigString { "BigString.Dat", "Base\\BigString.Dat" }; // answers to long lines
inline constexpr File kCpuPvt { "CPUpvt.dat", "Base\\CPUpvt.dat" }; // Cpu\Cpu repetition suffixes
inline constexpr File kAi { "AI.dat", "Base\\AI.dat" }; // idle remarks
inline constexpr File kPause { "Pause.Dat", "Base\\Pause.Dat" }; // follow-up remarks
inline constexpr File kBegin { "Begin.dat", "Base\\Begin.dat" }; // greetings

// The main window's creation step spells the phrase base this way; names are matched without
// regard to case, and a message about a missing file shows the name as spelled here.
inline constexpr const char* kWordsAtStart = "Base\\Words.dat";

// The dialogue log of the exit sequence (not a knowledge-base file).
inline constexpr const char* kLog = "Base\\Log.Quoran";

// The folder of the backups a run takes before its first save.
inline constexpr const char* kBackupFolder = "Base\\Backup";

// The stock lists that the statistics count, in the order they are read.
inline constexpr std::array<File, 6> kCountedStock { kBigString, kPause, kPovtor, kW1, kW2, kX };

// The path of a file of the folder given by its name there ("Words.Dat").
inline std::string pathOf(std::string_view name)
{
    return "Base\\" + std::string(name);
}

} // namespace kvelar::base_files
