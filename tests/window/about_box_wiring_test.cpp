// The About box over the real main window: always opened collapsed, the main window disabled while
// it is shown, and "Закрыть" or a close by the window manager giving the window back.

#include "about_box.h"
#include "window_fixture.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace kvelar {
namespace {

// The window as the program entry makes it: secondary windows attached, timers running.
struct AboutBoxTest : ::testing::Test, test::WindowFixture {
    AboutBoxTest()
    {
        make(true, false);
        attachSecondaryWindows();
    }
};

TEST_F(AboutBoxTest, AboutBoxOpensCollapsedOverADisabledWindow)
{
    dir.write("ReadMe.Txt", "history");
    form->N12Click();
    aboutBox->Button1->click();
    ASSERT_EQ(aboutBox->Height(), TForm3::kExpandedHeight);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->T1->isActive());

    aboutBox->Button2->click();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->T1->isActive());
    EXPECT_FALSE(aboutBox->isVisible());

    // Closed expanded, opened again collapsed; a close by the window manager acts as "Закрыть".
    form->N12Click();
    EXPECT_EQ(aboutBox->Height(), TForm3::kCollapsedHeight);
    EXPECT_TRUE(aboutBox->isVisible());
    aboutBox->close();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(aboutBox->isVisible());
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kvelar
