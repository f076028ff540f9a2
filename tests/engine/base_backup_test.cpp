// Backups of the base: made before the run's first save, the newest seven kept, a failure reported
// once without stopping learning; the start-up test for unreadable files and the restore.

#include "base_backup.h"
#include "dialogue_fixture.h"
#include "text_formats.h"

namespace kvelar::test {
namespace {

namespace fs = std::filesystem;

class BackupTest : public DialogueTest {
protected:
    BackupTest()
    {
        words({ "HEADER", "ВОПРОС?^Ответ.;" });
        stock("W1.Dat", { "Ты кто?" });
    }
    std::vector<std::string> backups() const { return backup::list(); }
};

TEST_F(BackupTest, TheRunsFirstSaveIsPrecededByABackupOfTheBase)
{
    const std::string words = dir.read("Base/Words.Dat");
    say("сколько времени?");
    say("я просто программа"); // learns: the first save of the run
    const auto names = backups();
    ASSERT_EQ(names.size(), 1u);
    const fs::path b = fs::path("Base/Backup") / names[0];
    EXPECT_EQ(dir.read(b / "Words.Dat"), words);
    EXPECT_TRUE(fs::exists(dir.path() / b / "Begin.dat"));
    EXPECT_FALSE(fs::exists(dir.path() / b / "Log.Quoran"));
    say("что нового?");
    say("всё по-старому");
    EXPECT_EQ(backups().size(), 1u);
}

TEST_F(BackupTest, TheNewestSevenAreKeptAndOtherFoldersLeftAlone)
{
    for (int day = 1; day <= 8; ++day)
        fs::create_directories(dir.path() / ("Base/Backup/2020-01-0" + std::to_string(day) + "_10-00-00"));
    fs::create_directories(dir.path() / "Base/Backup/mine");
    const std::string made = backup::makeBackup();
    const auto names = backups();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), made);
    EXPECT_EQ(names.back(), "2020-01-03_10-00-00");
    EXPECT_TRUE(fs::exists(dir.path() / "Base/Backup/mine"));
    // Two backups within one second get distinct names.
    EXPECT_NE(backup::makeBackup(), backup::makeBackup());
}

TEST_F(BackupTest, ABackupThatCannotBeMadeIsReportedOnceAndLearningGoesOn)
{
    dir.write("Base/Backup", "not a folder");
    RecordingHost h;
    Dialogue d(h, clock, random, sound);
    d.speak(cp("сколько времени?"));
    d.speak(cp("я просто программа"));
    d.speak(cp("что нового?"));
    d.speak(cp("всё по-старому"));
    EXPECT_EQ(fileLines("W1.Dat").size(), 3u);
    ASSERT_EQ(h.notices.size(), 1u);
    EXPECT_NE(h.notices[0].find("Резервная копия"), std::string::npos);
}

TEST_F(BackupTest, AnUnreadableFileIsNamedWithTheNewestReadableBackupAndRestored)
{
    const std::string good = dir.read("Base/Words.Dat");
    const std::string older = backup::makeBackup();
    dir.write("Base/Words.Dat", std::string("{\\rtf1 torn", 11));
    const std::string newer = backup::makeBackup(); // holds the torn copy
    dir.write("Base/W2.Dat", std::string("\0\0\0", 3));

    const auto bad = backup::unreadableFiles();
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].file, "Words.Dat");
    EXPECT_EQ(bad[0].backup, older);
    EXPECT_EQ(bad[1].file, "W2.Dat");
    EXPECT_EQ(bad[1].backup, newer);

    EXPECT_EQ(backup::restore("Base/Backup/" + older + "/", { "Words.Dat" }),
        std::vector<std::string> { "Words.Dat" });
    EXPECT_EQ(dir.read("Base/Words.Dat"), good);
    EXPECT_EQ(backups().size(), 3u); // the state before the restore was kept first
}

// Files longer than one read piece are checked as they are read: a NUL byte, or the closing brace,
// far into the file still counts.
TEST_F(BackupTest, FilesOfManyPiecesAreCheckedWhole)
{
    const std::string rtf = text::writeRtf(Lines(20000, cp("ПРИВЕТ.^Здравствуй, как дела?;")));
    ASSERT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
    std::string plain;
    while (plain.size() < 400'000)
        plain += cp("обычная строка текста\r\n");
    std::string plainWithNul = plain;
    plainWithNul[300'000] = '\0';
    dir.write("Base/Words.Dat", rtf);
    const std::string torn = rtf.substr(0, rtf.size() - 3); // the document never closes
    dir.write("Base/W1.Dat", torn);
    dir.write("Base/W2.Dat", plainWithNul);
    dir.write("Base/X.Dat", std::string(200'000, '\n') + torn); // its form shows in a later piece
    dir.write("Base/Povtor.Dat", plain);
    dir.write("Base/Collection.Dat", std::string(200'000, '\n') + rtf);
    const auto bad = backup::unreadableFiles();
    ASSERT_EQ(bad.size(), 3u);
    EXPECT_EQ(bad[0].file, "W1.Dat");
    EXPECT_EQ(bad[1].file, "W2.Dat");
    EXPECT_EQ(bad[2].file, "X.Dat");
}

TEST(ReadableAsText, ADocumentIsReadUpToItsClosingBrace)
{
    using namespace std::string_view_literals;
    const struct {
        std::string_view bytes;
        bool readable;
    } cases[] = {
        { "HEADER\r\nKEY^reply;\r\n", true },
        { "plain\0text"sv, false },
        { "{\\rtf1 line\\par}", true },
        { "{\\rtf1 a {\\b b} \\{ c\\par}", true },
        { "{\\rtf1 torn", false },
        { "{\\rtf1 old\\par}new\\par}", true }, // an append under way: its tail follows the brace
        { "{\\rtf1 old\\par}\0\0"sv, true }, // what a killed append may leave behind the document
        { "{\\rtf1 o\0d\\par}"sv, false },
        { "{\\rtf1 a}}", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::readableAsText(c.bytes), c.readable) << c.bytes;
}

TEST_F(BackupTest, RestoreTakesOnlyTheNameOfABackup)
{
    const std::string made = backup::makeBackup();
    dir.write("elsewhere/2026-01-01_00-00-00/Words.Dat", "HEADER\r\nЧУЖОЕ^x;\r\n");
    for (const std::string& name : { std::string("../../elsewhere/2026-01-01_00-00-00"), std::string("/etc"),
             std::string("2026-01-01_00-00-00"), std::string(".."), made + "/../" + made, std::string() }) {
        SCOPED_TRACE(name);
        EXPECT_THROW(backup::restore(name), PlatformError);
    }
    EXPECT_NO_THROW(backup::restore(made));
}

} // namespace
} // namespace kvelar::test
