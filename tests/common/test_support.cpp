/*
 * Gives tests a throwaway working folder that is the current directory while it lives, text
 * conversion between UTF-8 and Windows-1251 with failures reported, whole-file reads, CR LF row
 * splitting and joining for config text, and a scope that makes file writes fail past a size.
 */
#include "test_support.h"

#include "codepage.h"
#include "errors.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <unistd.h>

namespace kvelar::test {

TempWorkDir::TempWorkDir()
{
    std::random_device rd;
    // The process id plus a random number keeps folders of parallel test processes apart.
    path_ = std::filesystem::temp_directory_path()
        / ("kvelar-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_ / "Base");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir()
{
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing; the old directory is restored
    // before the folder is removed.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempWorkDir::write(const std::filesystem::path& rel, std::string_view bytes) const
{
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempWorkDir::read(const std::filesystem::path& rel) const
{
    return readFile(path_ / rel);
}

std::string cp(std::string_view utf8)
{
    bool ok = false;
    std::string s = cp1251::fromUtf8(utf8, &ok);
    EXPECT_TRUE(ok) << "not convertible to Windows-1251: " << utf8;
    return s;
}

std::string u(std::string_view cp1251Text)
{
    return cp1251::toUtf8(cp1251Text);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Only PlatformError is caught; any other exception propagates.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(no error)";
}

std::string shippedConfig()
{
    const std::string bytes = readFile(std::filesystem::path(KVELAR_DATA_DIR) / "Config.ini");
    EXPECT_FALSE(bytes.empty()) << "no data/Config.ini";
    return bytes;
}

std::vector<std::string> shippedConfigRows()
{
    return splitRows(shippedConfig());
}

std::vector<std::string> splitRows(std::string_view text)
{
    std::vector<std::string> rows;
    // "a\r\n\r\nb" gives "a", "", "b"; a trailing "\r\n" adds no empty last row, and empty text
    // gives none.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            rows.emplace_back(text.substr(start));
            break;
        }
        rows.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

std::string configText(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

WritesFail::WritesFail(rlim_t maxBytes)
{
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
    // process.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = maxBytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
}

WritesFail::~WritesFail()
{
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

} // namespace kvelar::test
