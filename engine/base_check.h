#pragma once

// The base check: what in a knowledge base makes the bot answer badly, with the line where it
// is. It reads the files of one Base folder and changes nothing.

#include <filesystem>
#include <string>
#include <vector>

namespace kvelar::check {

struct Finding {
    std::string file; // as named in the folder ("Words.Dat")
    int line = 0; // 1-based line of the file as the program reads it; 0 for the whole file
    std::string message; // Windows-1251
};

// Every finding in the knowledge-base files of baseFolder (the folder that holds Words.Dat),
// in file order. The dictionary "dictionary.dat" of the folder decides which words are common.
std::vector<Finding> checkBase(const std::filesystem::path& baseFolder);

} // namespace kvelar::check
