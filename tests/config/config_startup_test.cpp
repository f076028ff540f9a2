/*
 * Tests the configuration window: its designed layout and fonts, how it reads the two switches
 * from Config.ini when it starts, and how it saves. ConfigFixture seeds a temporary working folder
 * with the given Config.ini text, or leaves the file out. It then builds a TForm1 that uses
 * scripted dialogs, so every error message is recorded instead of shown. Each check then reads the
 * window's children by object name, the recorded errors, and whether the file was replaced since
 * the form was built.
 */
#include "config_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <gtest/gtest.h>

using kvelar::test::ConfigFixture;
using kvelar::test::shippedConfig;
using kvelar::test::shippedWithRow;
using namespace Qt::StringLiterals;

TEST(ConfigWindow, HasTheDesignedControls)
{
    ConfigFixture f;
    auto& form = *f.form;
    EXPECT_EQ(form.objectName(), u"Form1"_s);
    EXPECT_EQ(form.windowTitle(), u"-=КВЕЛАР=-   Конфигурация программы   [v1.00]"_s);
    EXPECT_EQ(form.centralWidget()->size(), QSize(593, 154));
    // Equal minimum and maximum sizes fix the window at its designed size.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window is not resizable";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

    auto* n1 = f.child<QMenu>("N1");
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n1->title(), u"Система"_s);
    ASSERT_EQ(n1->actions().size(), 1);
    EXPECT_EQ(n1->actions().front()->objectName(), u"N2"_s);
    EXPECT_EQ(n1->actions().front()->text(), u"Выход"_s);

    struct Place {
        const char* name;
        const char* parent;
        QRect rect;
        QString caption;
    };
    // Each row gives a widget's object name, its parent's name, its geometry in that parent, and
    // the text it shows: a check box caption, a group title, a button label or a combo box's
    // current text. Panel1 has no text because it is none of these kinds.
    const std::vector<Place> places {
        { "Panel1", "ClientArea", { 0, 0, 593, 153 }, {} },
        { "CheckBox1", "Panel1", { 11, 8, 134, 17 }, u"Визуальные эффекты"_s },
        { "CheckBox2", "Panel1", { 264, 8, 129, 17 }, u"Звуковые эффекты"_s },
        { "GroupBox1", "Panel1", { 8, 32, 281, 113 }, u"Настройки фона:"_s },
        { "GroupBox2", "Panel1", { 304, 32, 281, 113 }, u"Настройки шрифта: "_s },
        { "SB1", "GroupBox1", { 8, 32, 265, 22 }, u"Цвет основного фона"_s },
        { "SB2", "GroupBox1", { 8, 56, 265, 22 }, u"Цвет фона поля вывода реплик"_s },
        { "SB3", "GroupBox1", { 8, 80, 265, 22 }, u"Цвет фона поля ввода реплик"_s },
        { "SB4", "GroupBox2", { 8, 32, 177, 22 }, u"Цвет шрифтов кнопок"_s },
        { "SB5", "GroupBox2", { 8, 56, 177, 22 }, u"Цвет реплик"_s },
        { "SB6", "GroupBox2", { 8, 80, 113, 22 }, u"Параметры шрифта"_s },
        { "ComboBox1", "GroupBox2", { 192, 32, 81, 21 }, u"To speak"_s },
        { "ComboBox2", "GroupBox2", { 192, 56, 81, 21 }, u"User"_s },
        { "ComboBox3", "GroupBox2", { 128, 80, 81, 21 }, u"User"_s },
        { "ComboBox4", "GroupBox2", { 216, 80, 57, 21 }, u"Font"_s },
    };
    // A widget is checked only against the kinds it casts to. A widget of none of them, such as
    // Panel1, has only its parent and geometry checked.
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        auto* w = f.child<QWidget>(p.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(p.parent));
        EXPECT_EQ(w->geometry(), p.rect);
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(box->text(), p.caption);
        }
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(group->title(), p.caption);
            EXPECT_TRUE(group->font().bold());
        }
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            EXPECT_EQ(button->text(), p.caption);
            EXPECT_TRUE(button->autoRaise());
            EXPECT_FALSE(button->font().bold());
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(combo->currentText(), p.caption);
            EXPECT_TRUE(combo->isEditable());
            EXPECT_FALSE(combo->font().bold());
        }
    }
    EXPECT_EQ(f.child<QComboBox>("ComboBox1")->count(), 3);
    EXPECT_EQ(f.child<QComboBox>("ComboBox2")->itemText(2), u"My String"_s);
    EXPECT_EQ(f.child<QComboBox>("ComboBox4")->itemText(2), u"Size"_s);

    // Tab order: CheckBox1, the combo boxes of the font group, CheckBox2.
    QWidget* w = f.child<QWidget>("CheckBox1");
    QStringList order;
    // The focus chain also holds widgets that take no focus and unnamed inner widgets. These are
    // skipped, so the six entries are the named stops a Tab key would visit, starting from
    // CheckBox1.
    for (int i = 0; i < 6; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty())
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    EXPECT_EQ(order,
        (QStringList { u"CheckBox1"_s, u"ComboBox1"_s, u"ComboBox2"_s, u"ComboBox3"_s, u"ComboBox4"_s,
            u"CheckBox2"_s }));
}

TEST(ConfigWindow, MissingFaceKeepsItsNameAndDrawsCyrillic)
{
    ConfigFixture f;
    const QFont font = f.form->font();
    // The form keeps the family name it asked for even when no such face is installed. QFontInfo
    // reports the face actually used to draw, and that face must have Cyrillic glyphs.
    EXPECT_EQ(font.family(), u"MS Sans Serif"_s);
    EXPECT_EQ(font.pointSize(), 8);
    const QString drawnWith = QFontInfo(font).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(drawnWith).contains(QFontDatabase::Cyrillic))
        << drawnWith.toStdString();
    EXPECT_TRUE(QFontMetrics(font).inFont(u'Ж'));

    // The substitute is wider than the old face: the captions must still fit their designed places.
    for (const char* name : { "CheckBox1", "CheckBox2" }) {
        SCOPED_TRACE(name);
        auto* box = f.child<QCheckBox>(name);
        // A check box needs the indicator's width plus the gap before the label, in addition to
        // the text's width.
        const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
            + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
        EXPECT_LE(indicator + box->fontMetrics().horizontalAdvance(box->text()), box->width());
    }
    for (const char* name : { "SB1", "SB2", "SB3", "SB4", "SB5", "SB6" }) {
        SCOPED_TRACE(name);
        auto* button = f.child<QToolButton>(name);
        // The 4 pixels leave a small margin for the button's frame around its label.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 4, button->width());
    }
}

TEST(ConfigStartup, ReadsTheSwitchesAndSavesForEachClearedBox)
{
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool tick1;
        bool tick2;
        bool written;
        // When written is true but after is unset, the file was replaced with identical bytes, as
        // in the row 2 No case.
        std::optional<std::string> after; // the file afterwards; unset: as before
        QStringList errors;
    };
    const std::string shipped = shippedConfig();
    // Judging by the cases, only rows 2 and 3 are read, and a case-insensitive Yes keeps a box
    // ticked. Any other text clears the box and rewrites the row as the canonical key with No. A
    // file too short for a row reports an out-of-bounds error with that row's zero-based index and
    // stops reading. Rows read before the short one still take effect, as in the two-line case.
    const std::vector<Case> cases {
        { "both Yes", shipped, true, true, false, {}, {} },
        { "Yes in any letter case", shippedWithRow(2, "Visual effect=yEs"), true, true, false, {}, {} },
        { "row 2 No: cleared, saved with the same content", shippedWithRow(2, "Visual effect=No"), false,
            true, true, {}, {} },
        { "other text clears", shippedWithRow(3, "Sound effect=Yes "), true, false, true,
            shippedWithRow(3, "Sound effect=No"), {} },
        { "key respelled on save", shippedWithRow(3, "SOUND EFFECT=0"), true, false, true,
            shippedWithRow(3, "Sound effect=No"), {} },
        { "zero bytes: both rows empty", std::string(), false, false, true,
            std::string("Visual effect=No\r\nSound effect=No\r\n"), {} },
        { "missing file", std::nullopt, true, true, false, {}, { u"Cannot open file Config.ini"_s } },
        { "one line", std::string("Visual effect=No\r\n"), true, true, false, {},
            { u"List index out of bounds (1)"_s } },
        { "two lines, row 2 read", std::string("\r\nVisual effect=No\r\n"), false, true, true, {},
            { u"List index out of bounds (2)"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh fixture, so no file or stamp carries over from the case before.
        ConfigFixture f(c.file);
        EXPECT_EQ(f.child<QCheckBox>("CheckBox1")->isChecked(), c.tick1);
        EXPECT_EQ(f.child<QCheckBox>("CheckBox2")->isChecked(), c.tick2);
        EXPECT_EQ(f.written(), c.written);
        if (c.file) {
            EXPECT_EQ(f.file(), c.after.value_or(*c.file));
        } else {
            // A missing file must not be created as a side effect of starting up.
            EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "Config.ini"));
        }
        EXPECT_EQ(f.dialogs->errors, c.errors);
    }
}

TEST(ConfigStartup, AFailedSaveAtStartEndsTheReading)
{
    // Rows 2 and 3 both hold "No"; the save for row 2 fails, so row 3 is never read.
    std::string text = shippedWithRow(2, "Visual effect=No");
    // The length 16 is the length of the text being replaced, so the whole Yes row becomes a No
    // row.
    text.replace(text.find("Sound effect=Yes"), 16, "Sound effect=No");
    kvelar::test::TempWorkDir dir;
    dir.write("Config.ini", text);
    auto dialogs = std::make_shared<kvelar::test::ScriptedDialogs>();
    {
        // Writes fail only while the guard lives. The form is built and destroyed inside this
        // scope, so any save it tries at startup fails.
        kvelar::test::WritesFail guard;
        kvelar::config::TForm1 form(dialogs);
        // CheckBox1 is cleared even though its save failed. CheckBox2 stays ticked because reading
        // stopped before row 3.
        EXPECT_FALSE(form.findChild<QCheckBox*>(u"CheckBox1"_s)->isChecked());
        EXPECT_TRUE(form.findChild<QCheckBox*>(u"CheckBox2"_s)->isChecked());
    }
    EXPECT_EQ(dialogs->errors, QStringList { u"Cannot create file Config.ini"_s });
    // The failed save leaves the file exactly as it was seeded.
    EXPECT_EQ(dir.read("Config.ini"), text);
}
