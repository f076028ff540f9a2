/*
 * Tests SettingsStore, which saves by replaying every setByKey of the run onto the file as it is
 * on disk at save time. Changes another program made since load therefore survive. A save that
 * fails, over a folder or over a read-only file, throws and leaves the file as it was, and the
 * store's writes are applied again by the next save. When the file has vanished, the store writes
 * its own list; when there never was one, only the keys written.
 */
#include "errors.h"
#include "settings_list.h"
#include "settings_store.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using kvelar::PlatformError;
using kvelar::SettingsList;
using kvelar::SettingsStore;
using kvelar::test::TempWorkDir;

namespace {

// What the other program does: load its own copy, change one key, save its whole list.
void otherProgramWrites(std::string_view key, std::string_view value)
{
    // A separate list on the same file whose save replaces Config.ini whole, as a second program
    // would.
    SettingsList other;
    other.load("Config.ini");
    other.setByKey(key, value);
    other.save("Config.ini");
}

} // namespace

TEST(SettingsStore, KeepsTheOtherProgramsChangesMadeSinceLoad)
{
    TempWorkDir dir;
    dir.write("Config.ini", "Visual effect=Yes\r\nSound effect=Yes\r\nAdres=Txt.Dat\r\n");
    SettingsStore store;
    store.load("Config.ini");

    otherProgramWrites("Adres", "/tmp/exchange.txt");
    store.setByKey("sound EFFECT", "No");
    store.save("Config.ini");
    // The store's write lands on row 2 with the key spelled as it was passed, and the other
    // program's Adres stays.
    EXPECT_EQ(dir.read("Config.ini"), "Visual effect=Yes\r\nsound EFFECT=No\r\nAdres=/tmp/exchange.txt\r\n");

    // Later saves replay every write of this run, each on the line its key has on disk now.
    otherProgramWrites("Sound effect", "Yes");
    store.setByKey("Visual effect", "No");
    store.setByKey("Sound effect", "No");
    store.save("Config.ini");
    EXPECT_EQ(dir.read("Config.ini"), "Visual effect=No\r\nSound effect=No\r\nAdres=/tmp/exchange.txt\r\n");
    // rowValue reads the merged result, so the store's own view now includes the other program's
    // Adres.
    EXPECT_EQ(store.rowValue(3), "/tmp/exchange.txt");
}

TEST(SettingsStore, AFailedSaveKeepsTheChangeForTheNextSave)
{
    TempWorkDir dir;
    dir.write("Config.ini", "Visual effect=Yes\r\nSound effect=Yes\r\n");
    SettingsStore store;
    store.load("Config.ini");

    std::filesystem::remove(dir.path() / "Config.ini");
    // A folder under the file's name makes the save fail.
    std::filesystem::create_directory(dir.path() / "Config.ini");
    store.setByKey("Sound effect", "No");
    try {
        store.save("Config.ini");
        FAIL() << "save over a folder succeeded";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Config.ini");
    }
    // The failed save still leaves the change readable from the store.
    EXPECT_EQ(store.rowValue(2), "No");

    std::filesystem::remove(dir.path() / "Config.ini");
    dir.write("Config.ini", "spare\r\nVisual effect=No\r\nSound effect=Yes\r\n");
    store.save("Config.ini");
    // The new file has a spare first line, so each key sits one row lower. The pending write is
    // applied by key, and Visual effect=No from disk is kept.
    EXPECT_EQ(dir.read("Config.ini"), "spare\r\nVisual effect=No\r\nSound effect=No\r\n");
}

TEST(SettingsStore, AMissingFileIsWrittenFromTheProgramsOwnList)
{
    TempWorkDir dir;
    dir.write("Config.ini", "Visual effect=Yes\r\nSound effect=Yes\r\n");
    SettingsStore store;
    store.load("Config.ini");
    std::filesystem::remove(dir.path() / "Config.ini");
    store.setByKey("Sound effect", "No");
    store.save("Config.ini");
    EXPECT_EQ(dir.read("Config.ini"), "Visual effect=Yes\r\nSound effect=No\r\n");
}

TEST(SettingsStore, StartingWithoutAFileSavesOnlyTheKeysWritten)
{
    TempWorkDir dir;
    SettingsStore store;
    // load throws when no file exists, and the store then reads empty rows.
    EXPECT_THROW(store.load("Config.ini"), PlatformError);
    EXPECT_EQ(store.rowValue(2), "");
    store.setByKey("Colour main background", "255");
    store.save("Config.ini");
    EXPECT_EQ(dir.read("Config.ini"), "Colour main background=255\r\n");
}

// A Config.ini made read-only (to pin the settings) is left as it is; the change stays pending.
TEST(SettingsStore, AReadOnlySettingsFileIsNotChanged)
{
    TempWorkDir dir;
    const std::string before = "Visual effect=Yes\r\nSound effect=Yes\r\n";
    dir.write("Config.ini", before);
    ::chmod((dir.path() / "Config.ini").c_str(), 0444);
    SettingsStore store;
    store.load("Config.ini");
    store.setByKey("Sound effect", "No");
    try {
        store.save("Config.ini");
        ADD_FAILURE() << "a read-only Config.ini was saved";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Config.ini");
    }
    EXPECT_EQ(dir.read("Config.ini"), before);

    ::chmod((dir.path() / "Config.ini").c_str(), 0644);
    // Once the file is writable again, the same store saves its pending change.
    store.save("Config.ini");
    EXPECT_EQ(dir.read("Config.ini"), "Visual effect=Yes\r\nSound effect=No\r\n");
}
