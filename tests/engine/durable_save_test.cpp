// The order of a durable save, seen at the system calls (this test program is linked with fsync,
// fdatasync and rename wrapped): the temporary file's data reaches the disk before the rename
// puts it in the old file's place, and the folder is flushed after the rename so that the rename
// itself survives a power cut.

#include "files.h"
#include "test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool gRecording = false;
std::vector<std::string> gCalls;

// What a descriptor refers to: "folder" or the file's name.
std::string describe(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        return "folder";
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return "?";
    const std::string path(target, static_cast<std::size_t>(n));
    return path.substr(path.rfind('/') + 1);
}

std::string nameOf(const char* path)
{
    const std::string p(path);
    return p.substr(p.rfind('/') + 1);
}

} // namespace

extern "C" {
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);

int __wrap_fsync(int fd)
{
    if (gRecording)
        gCalls.push_back("flush " + describe(fd));
    return __real_fsync(fd);
}

int __wrap_fdatasync(int fd)
{
    if (gRecording)
        gCalls.push_back("flush " + describe(fd));
    return __real_fdatasync(fd);
}

int __wrap_rename(const char* from, const char* to)
{
    if (gRecording)
        gCalls.push_back("rename " + nameOf(from) + " " + nameOf(to));
    return __real_rename(from, to);
}
}

TEST(DurableSave, FlushesTheDataThenRenamesThenFlushesTheFolder)
{
    kvelar::test::TempWorkDir dir;
    dir.write("Base/Words.Dat", "old");
    gCalls.clear();
    gRecording = true;
    kvelar::files::writeAll("Base\\Words.Dat", "new content");
    gRecording = false;
    ASSERT_EQ(dir.read("Base/Words.Dat"), "new content");

    ASSERT_EQ(gCalls.size(), 3u) << ::testing::PrintToString(gCalls);
    const std::string temporary = gCalls[0].substr(std::string("flush ").size());
    EXPECT_TRUE(temporary.starts_with(".Words.Dat.tmp-")) << gCalls[0];
    EXPECT_EQ(gCalls[1], "rename " + temporary + " Words.Dat");
    EXPECT_EQ(gCalls[2], "flush folder");
}
