/*
 * Tests the settings program's handlers through its widgets. Each ConfigFixture opens the window
 * on a working folder with Config.ini and scripts colour and font answers in f.dialogs. Tests
 * click buttons or set combo texts, then read the file back. valueOf and changedRows reparse the
 * file with SettingsList, so a check names only the rows that moved away from the shipped file.
 * rowText builds the "number=key=value" text that changedRows produces. Tests call f.written()
 * without checking it to start afresh before a step whose save they do check.
 */
#include "codepage.h"
#include "config_dialogs.h"
#include "config_rows.h"
#include "config_test_support.h"
#include "settings_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using kvelar::test::ConfigFixture;
using kvelar::test::shippedConfig;
using namespace Qt::StringLiterals;
namespace rows = kvelar::config_rows;

namespace {

std::string valueOf(const ConfigFixture& f, const kvelar::config_rows::Row& row)
{
    // Parses the file as it is now and returns the text stored at the row's number, still in
    // Windows-1251.
    kvelar::SettingsList list;
    list.loadFromBytes(f.file());
    return list.rowValue(row.number);
}

// The file's rows that differ from the shipped file, as "row=text".
std::vector<std::string> changedRows(const ConfigFixture& f)
{
    kvelar::SettingsList now;
    now.loadFromBytes(f.file());
    kvelar::SettingsList shipped;
    shipped.loadFromBytes(shippedConfig());
    std::vector<std::string> out;
    // Only the current rows are walked, so a row appended past the shipped count is reported but a
    // row that disappeared is not.
    for (std::size_t i = 0; i < now.lines().size(); ++i) {
        if (i >= shipped.lines().size() || now.lines()[i] != shipped.lines()[i])
            out.push_back(std::to_string(i + 1) + "=" + now.lines()[i]);
    }
    return out;
}

std::string rowText(const rows::Row& row, const std::string& value)
{
    // Gives the same text changedRows builds: the 1-based row number, then the row's own
    // "key=value".
    return std::to_string(row.number) + "=" + std::string(row.key) + "=" + value;
}

} // namespace

TEST(ConfigSwitches, EachClickStoresYesOrNoUnderItsKey)
{
    ConfigFixture f;
    auto* box1 = f.child<QCheckBox>("CheckBox1");
    auto* box2 = f.child<QCheckBox>("CheckBox2");
    box1->click();
    EXPECT_TRUE(f.written());
    EXPECT_EQ(changedRows(f), std::vector<std::string> { rowText(rows::kVisualEffect, "No") });
    // Clicking CheckBox1 a second time restores its shipped value, so only the sound row remains
    // changed.
    box2->click();
    box1->click();
    EXPECT_EQ(changedRows(f), std::vector<std::string> { rowText(rows::kSoundEffect, "No") });
    EXPECT_TRUE(f.dialogs->errors.isEmpty());
}

TEST(ConfigColours, BackgroundButtonsStoreThePickedColour)
{
    const std::vector<std::pair<const char*, rows::Row>> buttons {
        { "SB1", rows::kColourMainBackground },
        { "SB2", rows::kColourOutputBackground },
        { "SB3", rows::kColourInputBackground },
    };
    for (const auto& [name, row] : buttons) {
        SCOPED_TRACE(name);
        ConfigFixture f;
        // A single answer is scripted; the second click finds the queue empty, and the test treats
        // that as a cancel.
        f.dialogs->colours.push_back(QColor(1, 2, 3));
        f.child<QToolButton>(name)->click();
        EXPECT_EQ(changedRows(f), std::vector<std::string> { rowText(row, "197121") }); // 1 + 2*256 + 3*65536
        // Clears the written state so the cancelled click below is checked on its own.
        f.written();

        f.child<QToolButton>(name)->click(); // cancelled: nothing stored, the file not touched
        EXPECT_FALSE(f.written());
        EXPECT_EQ(valueOf(f, row), "197121");
    }
}

TEST(ConfigColours, ComboButtonsCompareTheTextExactly)
{
    struct Case {
        const char* button;
        const char* combo;
        QString text;
        std::optional<rows::Row> row; // unset: nothing stored, the file saved all the same
    };
    const std::vector<Case> cases {
        { "SB4", "ComboBox1", u"To speak"_s, rows::kColourSpeakCaption },
        { "SB4", "ComboBox1", u"Cansel"_s, rows::kColourCancelCaption },
        { "SB4", "ComboBox1", u"En/Rus"_s, rows::kColourEnRusCaption },
        { "SB4", "ComboBox1", u"cansel"_s, std::nullopt },
        { "SB4", "ComboBox1", u"Cansel "_s, std::nullopt },
        { "SB4", "ComboBox1", u""_s, std::nullopt },
        { "SB5", "ComboBox2", u"User"_s, rows::kColourUser },
        { "SB5", "ComboBox2", u"Cpu"_s, rows::kColourCpu },
        { "SB5", "ComboBox2", u"My String"_s, rows::kColourMyString },
        { "SB5", "ComboBox2", u"user"_s, std::nullopt },
        { "SB5", "ComboBox2", u"Mystring"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with \"" + c.text.toStdString() + "\"");
        ConfigFixture f;
        // Row choice compares text exactly: a different letter case, a trailing space or an empty
        // text picks no row.
        f.setCombo(c.combo, c.text);
        EXPECT_FALSE(f.written()) << "choosing a combo text stores nothing";

        f.child<QToolButton>(c.button)->click(); // cancelled first
        EXPECT_FALSE(f.written());

        f.dialogs->colours.push_back(QColor(255, 0, 0));
        // Once a colour is picked the file is saved even when the combo text names no row, and
        // then it is byte for byte the shipped file.
        f.child<QToolButton>(c.button)->click();
        EXPECT_TRUE(f.written());
        if (c.row)
            EXPECT_EQ(changedRows(f), std::vector<std::string> { rowText(*c.row, "255") });
        else
            EXPECT_EQ(f.file(), shippedConfig());
    }
}

TEST(ConfigColours, TheDialogOpensBlackThenWithTheLastPick)
{
    // Row 7 holds a colour other than black, so a first opening in black shows that the preset is
    // not read from the file.
    ConfigFixture f(kvelar::test::shippedWithRow(7, "Colour main background=255"));
    // All colour buttons share one preset. SB4 opens with SB1's pick, and SB5 still opens with it
    // after SB4's cancel. SB2 opens with SB5's pick and, with the script used up, is cancelled.
    f.dialogs->colours = { QColor(10, 20, 30), std::nullopt, QColor(0, 255, 0) };
    for (const char* name : { "SB1", "SB4", "SB5", "SB2" })
        f.child<QToolButton>(name)->click();
    ASSERT_EQ(f.dialogs->colourOpenedWith.size(), 4u);
    EXPECT_EQ(f.dialogs->colourOpenedWith[0], QColor(Qt::black)) << "not preset from the file";
    EXPECT_EQ(f.dialogs->colourOpenedWith[1], QColor(10, 20, 30));
    EXPECT_EQ(f.dialogs->colourOpenedWith[2], QColor(10, 20, 30)) << "a cancel keeps the last pick";
    EXPECT_EQ(f.dialogs->colourOpenedWith[3], QColor(0, 255, 0));
}

TEST(ConfigFont, StoresTheAspectChosenByTheTwoCombos)
{
    QFont picked(u"DejaVu Serif"_s, 13);
    picked.setItalic(true);
    struct Case {
        QString speaker;
        QString aspect;
        std::optional<rows::Row> row;
        std::string value;
    };
    const std::vector<Case> cases {
        { u"User"_s, u"Font"_s, rows::kFont1, "DejaVu Serif" },
        { u"Cpu"_s, u"Font"_s, rows::kFont2, "DejaVu Serif" },
        { u"My String"_s, u"Font"_s, rows::kFont3, "DejaVu Serif" },
        { u"User"_s, u"Style"_s, rows::kStyle1, "[fsItalic]" },
        { u"Cpu"_s, u"Style"_s, rows::kStyle2, "[fsItalic]" },
        { u"My String"_s, u"Style"_s, rows::kStyle3, "[fsItalic]" },
        { u"User"_s, u"Size"_s, rows::kSize1, "13" },
        { u"Cpu"_s, u"Size"_s, rows::kSize2, "13" },
        { u"My String"_s, u"Size"_s, rows::kSize3, "13" },
        { u"user"_s, u"Font"_s, std::nullopt, "" },
        { u"User"_s, u"size"_s, std::nullopt, "" },
        { u"Font"_s, u"User"_s, std::nullopt, "" },
    };
    // Speaker and aspect are each matched exactly. Lower-case text or swapped combo contents store
    // nothing, yet the file is still saved.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.speaker + u", "_s + c.aspect).toStdString());
        ConfigFixture f;
        f.setCombo("ComboBox3", c.speaker);
        f.setCombo("ComboBox4", c.aspect);
        f.child<QToolButton>("SB6")->click(); // cancelled
        EXPECT_FALSE(f.written());

        f.dialogs->fonts.push_back(picked);
        f.child<QToolButton>("SB6")->click();
        EXPECT_TRUE(f.written());
        if (c.row)
            EXPECT_EQ(changedRows(f), std::vector<std::string> { rowText(*c.row, c.value) });
        else
            EXPECT_EQ(f.file(), shippedConfig());
    }
}

TEST(ConfigFont, StyleTextFollowsTheWholeStyleSet)
{
    const auto font = [](bool bold, bool italic, bool underline = false, bool strikeOut = false) {
        QFont f(u"DejaVu Sans"_s, 8);
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        f.setStrikeOut(strikeOut);
        return f;
    };
    struct Case {
        QFont font;
        std::string stored; // empty: nothing stored
    };
    // Only bold and italic have style names. A pick with underline or strike-out stores nothing,
    // so row 24 keeps its old text.
    const std::vector<Case> cases {
        { font(false, false), "[]" },
        { font(true, false), "[fsBold]" },
        { font(false, true), "[fsItalic]" },
        { font(true, true), "[fsBold,fsItalic]" },
        { font(true, false, true), "" },
        { font(false, false, false, true), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Row 24 starts as "old", so storing nothing can be told apart from storing "[]".
        ConfigFixture f(kvelar::test::shippedWithRow(24, "Style 2=old"));
        f.setCombo("ComboBox3", u"Cpu"_s);
        f.setCombo("ComboBox4", u"Style"_s);
        f.dialogs->fonts.push_back(c.font);
        f.child<QToolButton>("SB6")->click();
        EXPECT_TRUE(f.written());
        EXPECT_EQ(valueOf(f, rows::kStyle2), c.stored.empty() ? "old" : c.stored);
    }
}

TEST(ConfigFont, TheDialogOpensWithTheDesignedFontThenTheLastPick)
{
    // Although row 19 names Courier, the first opening is the plain MS Sans Serif 8 checked below:
    // the font preset is not taken from the file.
    ConfigFixture f(kvelar::test::shippedWithRow(19, "Font 1=Courier"));
    QFont first(u"DejaVu Sans Mono"_s, 11);
    f.dialogs->fonts = { first, std::nullopt };
    f.child<QToolButton>("SB6")->click();
    f.child<QToolButton>("SB6")->click();
    ASSERT_EQ(f.dialogs->fontOpenedWith.size(), 2u);
    EXPECT_EQ(f.dialogs->fontOpenedWith[0].family(), u"MS Sans Serif"_s);
    EXPECT_EQ(f.dialogs->fontOpenedWith[0].pointSize(), 8);
    EXPECT_FALSE(f.dialogs->fontOpenedWith[0].bold() || f.dialogs->fontOpenedWith[0].italic());
    // The second opening, though cancelled, was preset with the first pick.
    EXPECT_EQ(f.dialogs->fontOpenedWith[1], first);
}

TEST(ConfigFont, CyrillicFaceNameIsStoredIn1251)
{
    ConfigFixture f;
    f.dialogs->fonts.push_back(QFont(u"Шрифт"_s, 8));
    f.child<QToolButton>("SB6")->click();
    EXPECT_EQ(valueOf(f, rows::kFont1), kvelar::cp1251::fromUtf8("Шрифт"));
}

TEST(ConfigFailures, AFailedSaveIsReportedAndTheChangeReachesTheNextSave)
{
    ConfigFixture f;
    f.dialogs->colours = { QColor(0, 0, 255), QColor(0, 255, 0) };
    {
        // The save fails part-way while the guard lives; leaving the scope restores writing before
        // the checks run.
        kvelar::test::WritesFail guard;
        f.child<QToolButton>("SB1")->click();
    }
    EXPECT_EQ(f.dialogs->errors, QStringList { u"Cannot create file Config.ini"_s });
    EXPECT_FALSE(f.written());
    EXPECT_EQ(f.file(), shippedConfig());

    // This save also carries the change whose save failed. Blue (0,0,255) stores 255*65536 =
    // 16711680 and green (0,255,0) stores 255*256 = 65280.
    f.child<QToolButton>("SB2")->click();
    EXPECT_EQ(changedRows(f),
        (std::vector<std::string> { rowText(rows::kColourMainBackground, "16711680"),
            rowText(rows::kColourOutputBackground, "65280") }));
}

TEST(ConfigFailures, WithoutAFileTheFirstChangeGoesOntoTheShippedSettingsAndSaysSo)
{
    // With nullopt no Config.ini is written before the window opens, so opening reports the
    // missing file.
    ConfigFixture f(std::nullopt);
    EXPECT_EQ(f.dialogs->errors, QStringList { u"Cannot open file Config.ini"_s });
    f.child<QCheckBox>("CheckBox2")->click();
    // The first save writes the shipped rows with only row 3 changed.
    EXPECT_EQ(f.file(), kvelar::test::shippedWithRow(3, "Sound effect=No"));
    ASSERT_EQ(f.dialogs->errors.size(), 2);
    EXPECT_TRUE(f.dialogs->errors[1].contains(u"Config.ini"_s));
    // The file is whole from then on: the next change says nothing more.
    f.child<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(f.dialogs->errors.size(), 2);
}

TEST(ConfigFailures, TypedSpeakerNamesAreNotCompletedInAnotherLetterCase)
{
    ConfigFixture f;
    for (const char* name : { "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4" }) {
        SCOPED_TRACE(name);
        auto* combo = f.child<QComboBox>(name);
        combo->lineEdit()->clear();
        // Item 0 typed in lower case must stay as typed after Enter rather than be completed to
        // the item's own case.
        const QString typed = combo->itemText(0).toLower();
        QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return); // the box matches typed text at Enter
        EXPECT_EQ(combo->currentText(), typed);
    }
    // So a font picked for "user" stores nothing.
    f.written();
    f.dialogs->fonts.push_back(QFont(u"DejaVu Serif"_s, 12));
    f.child<QToolButton>("SB6")->click();
    EXPECT_EQ(f.file(), shippedConfig());
}

TEST(ConfigFailures, ChangesOfTheOtherProgramSurviveOurSaves)
{
    ConfigFixture f;
    // The other program rewrites row 31 after this window has loaded the file. The save below
    // keeps that row alongside this window's change rather than writing back the copy loaded at
    // start.
    f.dir.write("Config.ini", kvelar::test::shippedWithRow(31, "Adres=/tmp/other.txt"));
    f.child<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(changedRows(f),
        (std::vector<std::string> {
            rowText(rows::kVisualEffect, "No"), rowText(rows::kAdres, "/tmp/other.txt") }));
}

TEST(ConfigExit, N2ClosesTheWindow)
{
    ConfigFixture f;
    f.form->show();
    ASSERT_TRUE(f.form->isVisible());
    // Triggering N2 hides the window and saves nothing.
    f.form->findChild<QAction*>(u"N2"_s)->trigger();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_FALSE(f.written());
}
