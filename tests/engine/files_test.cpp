#include "codepage.h"
#include "errors.h"
#include "files.h"
#include "files_p.h"
#include "test_support.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvelar;
using kvelar::test::messageOf;
namespace fs = std::filesystem;

namespace {

// Entries of a folder other than the given ones: a failed or finished save leaves no temporary file.
std::vector<std::string> strays(const fs::path& dir, std::initializer_list<std::string> expected)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            out.push_back(name);
    }
    return out;
}

} // namespace

TEST(Files, ResolveIgnoresLetterCaseAndBackslashes)
{
    test::TempWorkDir dir;
    dir.write("Base/Words.Dat", "x");
    dir.write("Sound/Sub/Close.wav", "y");
    dir.write(cp1251::toUtf8(cp1251::fromUtf8("Обмен/Файл.txt")), "z");

    EXPECT_EQ(files::resolve("Base\\Words.Dat"), fs::path("Base/Words.Dat"));
    EXPECT_EQ(files::resolve("Base\\Words.dat"), fs::path("Base/Words.Dat"));
    EXPECT_EQ(files::resolve("BASE\\WORDS.DAT"), fs::path("Base/Words.Dat"));
    EXPECT_EQ(files::resolve("sound\\sub\\close.WAV"), fs::path("Sound/Sub/Close.wav"));
    // Names are 1251 in the program and UTF-8 on disk; Cyrillic letter case is ignored too.
    EXPECT_EQ(files::resolve(cp1251::fromUtf8("ОБМЕН\\файл.TXT")), fs::path("Обмен/Файл.txt"));
    // An old archive may have stored a name in raw 1251 bytes.
    const std::string raw1251 = cp1251::fromUtf8("Старое.txt");
    dir.write(raw1251, "w");
    EXPECT_EQ(files::resolve(cp1251::fromUtf8("СТАРОЕ.txt")), fs::path(raw1251));
    EXPECT_EQ(files::readAll(cp1251::fromUtf8("старое.TXT")), "w");
    // A missing file keeps the spelling it is given, below the folders that were found.
    EXPECT_EQ(files::resolve("base\\New.Dat"), fs::path("Base/New.Dat"));
    EXPECT_EQ(files::resolve("Nowhere\\Deep\\File.txt"), fs::path("Nowhere/Deep/File.txt"));
    // Absolute names work, and the exact spelling wins over another one.
    const fs::path abs = dir.path() / "Base" / "Words.Dat";
    EXPECT_EQ(files::resolve(abs.string()), abs);
    dir.write("Base/words.dat", "lower");
    EXPECT_EQ(files::resolve("Base\\words.dat"), fs::path("Base/words.dat"));
    EXPECT_EQ(files::resolve("Base\\WORDS.dat"), fs::path("Base/Words.Dat")); // stable choice of two
}

TEST(Files, ReadAllAndErrors)
{
    test::TempWorkDir dir;
    const std::string bytes("a\0b\r\n\xE0\xFF", 7);
    dir.write("Base/Data.bin", bytes);
    EXPECT_EQ(files::readAll("base\\data.BIN"), bytes);
    dir.write("Base/Empty.txt", "");
    EXPECT_EQ(files::readAll("Base\\Empty.txt"), "");
    // A file whose size says 0 but that holds bytes is read to its end.
    EXPECT_NE(files::readAll("/proc/self/maps").find("[stack]"), std::string::npos);

    EXPECT_EQ(messageOf([] { files::readAll("Base\\Missing.Dat"); }), "Cannot open file Base\\Missing.Dat");
    EXPECT_EQ(messageOf([] { files::readAll("Base"); }), "Cannot open file Base");
    // Neither a pipe nor a device stalls a read.
    ASSERT_EQ(::mkfifo((dir.path() / "Base/Pipe.Dat").c_str(), 0644), 0);
    EXPECT_EQ(messageOf([] { files::readAll("Base\\Pipe.Dat"); }), "Cannot open file Base\\Pipe.Dat");
    EXPECT_EQ(messageOf([] { files::readAll("/dev/zero"); }), "Cannot open file /dev/zero");
}

TEST(Files, WriteAllReplacesWholeFileAndKeepsPermissions)
{
    test::TempWorkDir dir;
    dir.write("Base/W1.Dat", std::string(10000, 'o'));
    ::chmod((dir.path() / "Base/W1.Dat").c_str(), 0640);

    files::writeAll("base\\w1.dat", "new");
    EXPECT_EQ(dir.read("Base/W1.Dat"), "new");
    struct stat st { };
    ASSERT_EQ(::stat((dir.path() / "Base/W1.Dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(strays(dir.path() / "Base", { "W1.Dat" }).empty());

    files::writeAll("Base\\Fresh.Dat", "");
    EXPECT_TRUE(fs::exists(dir.path() / "Base/Fresh.Dat"));
    EXPECT_EQ(dir.read("Base/Fresh.Dat"), "");
}

TEST(Files, WriteThroughSymlinkReplacesTheTarget)
{
    test::TempWorkDir dir;
    dir.write("Real.txt", "old");
    fs::create_symlink("Real.txt", dir.path() / "Link.txt");
    files::writeAll("Link.txt", "new");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "Link.txt"));
    EXPECT_EQ(dir.read("Real.txt"), "new");
}

TEST(Files, FailedWriteLeavesOldFileWholeAndNoTemporaryFile)
{
    test::TempWorkDir dir;
    const std::string old(100000, 'k');
    dir.write("Base/Words.Dat", old);

    // A file-size limit makes the write fail part-way, as a full disk would (root ignores
    // permissions, so those cannot show it).
    std::string message;
    {
        test::WritesFail full(4096);
        message = messageOf([] { files::writeAll("Base\\Words.Dat", std::string(50000, 'n')); });
    }

    EXPECT_EQ(message, "Cannot create file Base\\Words.Dat");
    EXPECT_EQ(dir.read("Base/Words.Dat"), old);
    EXPECT_TRUE(strays(dir.path() / "Base", { "Words.Dat" }).empty());

    // A folder that does not exist, and a folder in the file's place.
    EXPECT_EQ(
        messageOf([] { files::writeAll("NoSuchDir\\X.Dat", "x"); }), "Cannot create file NoSuchDir\\X.Dat");
    EXPECT_EQ(messageOf([] { files::writeAll("Base", "x"); }), "Cannot create file Base");
    EXPECT_TRUE(fs::is_directory(dir.path() / "Base"));
}

TEST(Files, StampSeesEveryChange)
{
    test::TempWorkDir dir;
    EXPECT_FALSE(files::stamp("Base\\X.Dat").exists);
    dir.write("Base/X.Dat", "abc");
    const files::Stamp a = files::stamp("base\\x.dat");
    EXPECT_TRUE(a.exists);
    EXPECT_EQ(a.size, 3u);
    EXPECT_EQ(files::stamp("Base\\X.Dat"), a);
    files::writeAll("Base\\X.Dat", "abd"); // same size, new file
    EXPECT_NE(files::stamp("Base\\X.Dat"), a);
}

// The stamp of a file changed moments ago cannot rule out a further change in the same tick of
// the file system's clock; the parse cache re-checks the content of such files.
TEST(Files, RecentStampsAreNotTrustedAlone)
{
    const std::int64_t s = 1'000'000'000;
    auto stampAt = [](std::int64_t m, std::int64_t c) {
        files::Stamp st;
        st.exists = true;
        st.mtimeNs = m;
        st.ctimeNs = c;
        return st;
    };
    struct Case {
        std::int64_t mtime, ctime, seen;
        bool racy;
    } cases[] = {
        { 100 * s + 5, 100 * s + 5, 100 * s + 6, true }, // same instant
        { 100 * s + 5, 100 * s + 5, 100 * s + 5 + s / 20, true }, // within the tick margin
        { 100 * s + 5, 100 * s + 5, 101 * s, false },
        { 90 * s, 100 * s + 5, 100 * s + 10, true }, // ctime counts (mtime can be set back)
        { 100 * s, 100 * s, 101 * s, true }, // whole-second file system
        { 100 * s, 100 * s, 103 * s, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::detail::isRacy(stampAt(c.mtime, c.ctime), c.seen), c.racy)
            << c.mtime << " " << c.seen;
}

TEST(Files, LongFileNamesCanBeSaved)
{
    test::TempWorkDir dir;
    const std::string name = "Base\\" + std::string(250, 'n') + ".txt"; // 254 bytes, the longest name
    files::writeAll(name, "long");
    EXPECT_EQ(files::readAll(name), "long");
}

TEST(Files, SaveKilledMidwayLeavesOldOrNewFileAndNoLitterLater)
{
    test::TempWorkDir dir;
    const std::string old = "old content\r\n";
    dir.write("Base/Words.Dat", old);
    const std::string fresh(32 << 20, 'n');

    for (int delayUs : { 0, 2000, 20000 }) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                files::writeAll("Base\\Words.Dat", fresh);
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = dir.read("Base/Words.Dat");
        EXPECT_TRUE(now == old || now == fresh) << "torn file of " << now.size() << " bytes";
    }
    files::writeAll("Base\\Words.Dat", old);
    EXPECT_EQ(dir.read("Base/Words.Dat"), old);
    EXPECT_TRUE(strays(dir.path() / "Base", { "Words.Dat" }).empty());
}

TEST(Files, FingerprintDoesNotDependOnHowTheBytesArePieced)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7 + i / 13);
    const std::uint64_t whole = files::detail::ContentHash::of(bytes);
    for (std::size_t step : { 1u, 5u, 31u, 32u, 33u, 999u }) {
        files::detail::ContentHash h;
        for (std::size_t k = 0; k < bytes.size(); k += step)
            h.add(std::string_view(bytes).substr(k, step));
        EXPECT_EQ(h.value(), whole) << step;
    }
    // One changed byte anywhere, or one byte more, gives another value.
    for (std::size_t k : { 0u, 31u, 500u, 999u }) {
        std::string other = bytes;
        other[k] ^= 1;
        EXPECT_NE(files::detail::ContentHash::of(other), whole) << k;
    }
    EXPECT_NE(files::detail::ContentHash::of(bytes + '\0'), whole);
    EXPECT_NE(files::detail::ContentHash::of(""), files::detail::ContentHash::of(std::string(1, '\0')));

    test::TempWorkDir dir;
    dir.write("Base/Big.Dat", bytes + bytes + bytes);
    files::Stamp before;
    EXPECT_EQ(files::detail::fingerprint(files::resolve("Base\\Big.Dat"), "Base\\Big.Dat", &before),
        files::detail::ContentHash::of(bytes + bytes + bytes));
    EXPECT_EQ(before, files::stamp("Base\\Big.Dat"));
    EXPECT_EQ(messageOf([] { files::detail::fingerprint(files::resolve("Base\\No.Dat"), "Base\\No.Dat"); }),
        "Cannot open file Base\\No.Dat");
}

TEST(Files, WriteInPiecesGivesTheWholeAndAFailingProducerChangesNothing)
{
    test::TempWorkDir dir;
    dir.write("Base/Words.Dat", "old");
    const std::string piece(3 << 20, 'p'); // past the point where the disk is started early
    const std::uint64_t hash = files::detail::write(
        files::resolve("Base\\Words.Dat"), "Base\\Words.Dat", [&](files::detail::Sink& sink) {
            sink.put(piece);
            sink.put("");
            sink.put("end");
        }).hash;
    EXPECT_EQ(dir.read("Base/Words.Dat"), piece + "end");
    EXPECT_EQ(hash, files::detail::ContentHash::of(piece + "end"));

    struct Stop { };
    EXPECT_THROW(files::detail::write(files::resolve("Base\\Words.Dat"), "Base\\Words.Dat",
                     [&](files::detail::Sink& sink) {
                         sink.put(piece);
                         throw Stop();
                     }),
        Stop);
    EXPECT_EQ(dir.read("Base/Words.Dat"), piece + "end");
    EXPECT_TRUE(strays(dir.path() / "Base", { "Words.Dat" }).empty());
}

TEST(Files, AFileMadeReadOnlyIsNotReplaced)
{
    test::TempWorkDir dir;
    dir.write("Base/W2.Dat", "kept");
    ::chmod((dir.path() / "Base/W2.Dat").c_str(), 0444);
    EXPECT_EQ(messageOf([] { files::writeAll("Base\\W2.Dat", "new"); }), "Cannot create file Base\\W2.Dat");
    EXPECT_EQ(dir.read("Base/W2.Dat"), "kept");
    EXPECT_TRUE(strays(dir.path() / "Base", { "W2.Dat" }).empty());

    // A file this user may not write though it has write bits (another user's file): what the
    // system says decides. (Root may write anything, so the system's answer is stood in for.)
    ::chmod((dir.path() / "Base/W2.Dat").c_str(), 0644);
    files::setWritableCheck([](const fs::path&, unsigned) { return false; });
    const std::string refused = messageOf([] { files::writeAll("Base\\W2.Dat", "new"); });
    const std::string fresh = messageOf([] { files::writeAll("Base\\New.Dat", "new"); }); // nothing to keep
    files::setWritableCheck(nullptr);
    EXPECT_EQ(refused, "Cannot create file Base\\W2.Dat");
    EXPECT_EQ(fresh, "(no error)");
    EXPECT_EQ(dir.read("Base/W2.Dat"), "kept");
    files::writeAll("Base\\W2.Dat", "new");
    EXPECT_EQ(dir.read("Base/W2.Dat"), "new");
}

// Pieces hold every byte once, in order, and each but the last ends just after a CR or LF: files
// of many pieces, one with no line break (the buffer grows), line breaks only, one byte, none.
TEST(Files, ReadInPiecesHandsOverEveryByteCutAfterLineBreaks)
{
    std::string lines;
    for (int i = 0; lines.size() < 3 * files::detail::kReadPiece; ++i)
        lines += std::string(static_cast<std::size_t>(i % 300), 'x') + (i % 3 ? "\r\n" : i % 2 ? "\r" : "\n");
    const std::string cases[] = { lines, std::string(3 * files::detail::kReadPiece + 7, 'y'),
        std::string(files::detail::kReadPiece + 1, '\n'), "z", "" };
    test::TempWorkDir dir;
    for (const std::string& bytes : cases) {
        dir.write("Base/W1.Dat", bytes);
        std::string joined;
        bool ended = false;
        std::size_t pieces = 0;
        files::Stamp before;
        files::detail::readInPieces(
            files::resolve("Base\\W1.Dat"), "Base\\W1.Dat", &before, [&](std::string_view piece, bool last) {
                EXPECT_FALSE(ended);
                ended = last;
                ++pieces;
                EXPECT_TRUE(last || (!piece.empty() && (piece.back() == '\r' || piece.back() == '\n')));
                joined += piece;
            });
        EXPECT_TRUE(ended);
        EXPECT_EQ(joined, bytes);
        EXPECT_EQ(before, files::stamp("Base\\W1.Dat"));
        EXPECT_GE(pieces, bytes == lines ? 3u : 1u);
    }
}

TEST(Files, AFileLargerThanTheLimitIsRefusedWithTheReason)
{
    test::TempWorkDir dir;
    dir.write("Base/Words.Dat", "");
    dir.write("Base/Log.Quoran", "");
    // Sparse: they take no room on disk.
    fs::resize_file(dir.path() / "Base/Words.Dat", files::kMaxFileSize + 1);
    fs::resize_file(dir.path() / "Base/Log.Quoran", 60ull << 30);
    EXPECT_EQ(messageOf([] { files::readAll("Base\\Words.Dat"); }),
        "Cannot open file Base\\Words.Dat: the file is larger than 1 GiB");
    EXPECT_EQ(
        messageOf([] { files::detail::fingerprint(files::resolve("Base\\Log.Quoran"), "Base\\Log.Quoran"); }),
        "Cannot open file Base\\Log.Quoran: the file is larger than 1 GiB");
    fs::resize_file(dir.path() / "Base/Words.Dat", 1 << 20);
    EXPECT_EQ(files::readAll("Base\\Words.Dat").size(), 1u << 20);
}

TEST(Files, LeftoversOfKilledSavesAreRemovedWhenTheirProgramIsGone)
{
    test::TempWorkDir dir;
    const std::string live = ".W2.Dat.tmp-" + std::to_string(::getpid()) + "-0-1";
    for (const std::string& name : std::vector<std::string> { "Base/.Words.Dat.tmp-999999999-3-12345",
             "Base/" + live, "Base/.tmp-999999999-1-1", "Base/.notes.tmp-x-1", "Base/Words.Dat" })
        dir.write(name, "x");
    files::removeAbandonedSaves("base");
    EXPECT_EQ(strays(dir.path() / "Base", { "Words.Dat", live, ".tmp-999999999-1-1", ".notes.tmp-x-1" }),
        std::vector<std::string> {});
    EXPECT_TRUE(fs::exists(dir.path() / "Base" / live));
    EXPECT_TRUE(fs::exists(dir.path() / "Base/.tmp-999999999-1-1"));
}

TEST(Files, ASavedFileKeepsItsOwnTimeUntilAnyoneWritesToIt)
{
    test::TempWorkDir dir;
    const auto path = files::resolve("Base\\W2.Dat");
    for (int round = 0; round < 50; ++round) {
        const auto written = files::detail::write(
            path, "Base\\W2.Dat", [](files::detail::Sink& sink) { sink.put("saved content"); });
        ASSERT_NE(written.ownMtimeNs, 0);
        EXPECT_EQ(files::detail::stampOf(path).mtimeNs, written.ownMtimeNs);
        // Another writer right away, same size, same inode: the file's time moves on all the same.
        {
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.write("SAVED", 5);
        }
        EXPECT_NE(files::detail::stampOf(path).mtimeNs, written.ownMtimeNs);
    }
}
