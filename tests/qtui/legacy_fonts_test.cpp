#include "legacy_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace kvelar {
namespace {

using namespace Qt::StringLiterals;

// Both programs draw the stored old face with the one substitute, and that face can show the bold
// and italic style sets Config.ini stores for it.
TEST(LegacyFonts, TheOldFaceIsDrawnWithOneSubstituteThatHasBoldAndItalic)
{
    const QString old = u"MS Sans Serif"_s;
    if (QFontDatabase::hasFamily(old))
        GTEST_SKIP() << "this system has the old face itself";
    const QString substitute = qtui::substituteFace();
    ASSERT_FALSE(substitute.isEmpty());

    QFont font = qtui::legacyFont(old, 8);
    EXPECT_EQ(font.family(), old); // the stored name is kept
    EXPECT_EQ(QFont::substitute(old).compare(substitute, Qt::CaseInsensitive), 0)
        << qPrintable(QFont::substitute(old));
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont(substitute, 8)).family());

    font.setBold(true);
    font.setItalic(true);
    const QFontInfo drawn(font);
    EXPECT_TRUE(drawn.bold());
    EXPECT_TRUE(drawn.italic());
}

} // namespace
} // namespace kvelar
