#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kvelar::test {

// A fresh temporary folder that becomes the working directory for the lifetime of the object,
// the way the programs run in their working folder. The previous directory is restored and the
// folder removed on destruction.
class TempWorkDir {
public:
    TempWorkDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path()
            / ("kvelar-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_ / "Base");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempWorkDir()
    {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes raw bytes (Windows-1251 or whatever the test needs) to a file relative to the folder.
    void write(const std::filesystem::path& rel, std::string_view bytes) const
    {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string read(const std::filesystem::path& rel) const
    {
        std::ifstream in(path_ / rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

} // namespace kvelar::test
