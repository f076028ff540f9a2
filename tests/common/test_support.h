#pragma once

// What tests of every folder share: a temporary working folder, the conversions between the UTF-8
// the tests are written in and the Windows-1251 of the program's files, whole-file reading, the
// shipped Config.ini, and a way to make every write fail as a full disk does.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace kvelar::test {

// A fresh temporary folder that becomes the working directory for the lifetime of the object,
// the way the programs run in their working folder. The previous directory is restored and the
// folder removed on destruction.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes raw bytes (Windows-1251 or whatever the test needs) to a file relative to the folder.
    void write(const std::filesystem::path& rel, std::string_view bytes) const;
    std::string read(const std::filesystem::path& rel) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// UTF-8 to Windows-1251; a character the code page lacks fails the test.
std::string cp(std::string_view utf8);
// Windows-1251 to UTF-8, for readable comparisons and failure messages.
std::string u(std::string_view cp1251Text);

// A whole file's bytes ("" when it cannot be read).
std::string readFile(const std::filesystem::path& path);

// The message of the PlatformError that f throws, or "(no error)".
std::string messageOf(const std::function<void()>& f);

// A file's rows without their CR LF, and rows joined with CR LF after each, as the program writes
// Config.ini.
std::vector<std::string> splitRows(std::string_view text);
std::string configText(const std::vector<std::string>& rows);

// data/Config.ini as shipped: its bytes, and its 31 rows.
std::string shippedConfig();
std::vector<std::string> shippedConfigRows();

// While alive, no file can grow past maxBytes, so a save fails part-way the way a full disk makes it
// fail; reading is unaffected. (The tests run as any user, root included, so permission bits are no
// way to refuse a write.)
class WritesFail {
public:
    explicit WritesFail(rlim_t maxBytes = 4);
    ~WritesFail();
    WritesFail(const WritesFail&) = delete;
    WritesFail& operator=(const WritesFail&) = delete;

private:
    rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

} // namespace kvelar::test
