// The About box: its panels, the photo, the history toggling between the two heights, and closing.

#include "about_box.h"
#include "codepage.h"
#include "errors.h"
#include "test_support.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kvelar {
namespace {

// Returns the bytes of a solid red BMP image of w by h pixels, which the tests write to disk as
// the photo.
std::string bitmap(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// Each test gets its own work directory and form. The form's close request and its guarded handler
// are hooked, so tests can count closes and collect PlatformError messages instead of letting them
// escape the click.
struct AboutBoxTest : ::testing::Test {
    test::TempWorkDir dir;
    TForm3 form;
    int closes = 0;
    std::vector<std::string> errors;

    AboutBoxTest()
    {
        form.onCloseRequested = [this] { ++closes; };
        // Runs a button handler and stores a PlatformError's text in errors. Other exception types
        // pass through uncaught.
        form.runGuarded = [this](const std::function<void()>& handler) {
            try {
                handler();
            } catch (const PlatformError& e) {
                errors.emplace_back(e.what());
            }
        };
    }
};

TEST_F(AboutBoxTest, ControlsAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), u"О программе"_s);
    // Height() is the outer height including the title bar, and height() is the client area, so
    // the two differ by 27.
    EXPECT_EQ(form.Height(), 179);
    EXPECT_EQ(form.width(), 377);
    EXPECT_EQ(form.height(), 152); // client area under a 27-pixel title bar
    struct Case {
        QWidget* widget;
        const char* name;
        QRect geometry;
    };
    // Each widget must be found under its object name and sit at its designed geometry.
    const Case cases[] = {
        { form.TabControl1, "TabControl1", { 0, 0, 377, 153 } },
        { form.Label2, "Label2", { 44, 8, 105, 14 } },
        { form.Inform, "Inform", { 6, 24, 179, 108 } },
        { form.Label1, "Label1", { 187, 9, 182, 82 } },
        { form.Button1, "Button1", { 187, 96, 185, 25 } },
        { form.Button2, "Button2", { 187, 120, 185, 25 } },
        { form.TabControl2, "TabControl2", { 1, 151, 376, 148 } },
        { form.Memo1, "Memo1", { 3, 4, 370, 140 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(form.findChild<QWidget*>(QString::fromLatin1(c.name)), c.widget);
        EXPECT_EQ(c.widget->geometry(), c.geometry);
    }
    EXPECT_EQ(form.Label2->text(), u"АВТОР ПРОДУКТА:"_s);
    EXPECT_TRUE(form.Label1->text().contains(u"04.2004г. - 03.2005г."_s));
    EXPECT_TRUE(form.Label1->text().contains(u"ВЕРСИЯ: 2.526"_s));
    EXPECT_EQ(form.Inform->toolTip(), u"Здесь мне 5 лет."_s);
    EXPECT_EQ(form.Button1->text(), u"История"_s);
    EXPECT_EQ(form.Button2->text(), u"Закрыть"_s);
    EXPECT_TRUE(form.Memo1->isReadOnly());
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
}

TEST_F(AboutBoxTest, PhotoIsLoadedAndStretched)
{
    dir.write("Images/FOTO.BMP", bitmap(40, 30)); // names are found without regard to letter case
    form.FormCreate();
    ASSERT_FALSE(form.Inform->pixmap().isNull());
    // The pixmap keeps the image's own 40 by 30 size, and the label stretches it through scaled
    // contents.
    EXPECT_EQ(form.Inform->pixmap().size(), QSize(40, 30));
    EXPECT_TRUE(form.Inform->hasScaledContents());
}

TEST_F(AboutBoxTest, MissingOrBrokenPhotoIsReportedAndLeavesAnEmptyPicture)
{
    // A null content means no file is written. The second pass writes bytes that are not an image.
    for (const char* content : { static_cast<const char*>(nullptr), "not a bitmap" }) {
        SCOPED_TRACE(content ? content : "missing");
        if (content)
            dir.write("Images/Foto.bmp", content);
        try {
            form.FormCreate();
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& e) {
            // Both cases give the same open error, with the path written with a backslash.
            EXPECT_EQ(std::string(e.what()), "Cannot open file Images\\Foto.bmp");
        }
        // No picture is left behind after either failure.
        EXPECT_TRUE(form.Inform->pixmap().isNull());
    }
}

TEST_F(AboutBoxTest, HistoryReloadsAtEachPressAndTogglesTheHeight)
{
    dir.write("ReadMe.Txt", cp1251::fromUtf8("История\r\nверсий"));
    // The first press loads ReadMe.Txt and grows the form from 179 to 327, with 300 of client
    // area, to show the history panel.
    form.Button1->click();
    EXPECT_EQ(form.Height(), 327);
    EXPECT_EQ(form.height(), 300);
    // The 1251 bytes are decoded, and CR LF shows as a single line break.
    EXPECT_EQ(form.Memo1->toPlainText(), u"История\nверсий"_s);

    // Changed in between: the new text shows. A UTF-8 file is read as such.
    dir.write("ReadMe.Txt", "Новая\nистория");
    form.Button1->click();
    // The second press shrinks the form back to 179 yet still reloads the text, as the new UTF-8
    // content shows.
    EXPECT_EQ(form.Height(), 179);
    EXPECT_EQ(form.Memo1->toPlainText(), u"Новая\nистория"_s);

    form.Button1->click();
    EXPECT_EQ(form.Height(), 327);
    // None of the three presses reported a handler error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(AboutBoxTest, MissingHistoryKeepsTextAndHeight)
{
    dir.write("ReadMe.Txt", "first");
    form.Button1->click();
    std::filesystem::remove(dir.path() / "ReadMe.Txt");

    // With the file gone, this press reports the error through runGuarded and changes nothing: the
    // form stays tall instead of toggling back, and the old text stays.
    form.Button1->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot open file ReadMe.Txt");
    EXPECT_EQ(form.Height(), 327);
    EXPECT_EQ(form.Memo1->toPlainText(), u"first"_s);
}

TEST_F(AboutBoxTest, CloseButtonAndWindowManagerCloseTakeTheSameRoad)
{
    form.show();
    // The close button and the window's own close both reach onCloseRequested, once each.
    form.Button2->click();
    EXPECT_EQ(closes, 1);
    form.close();
    EXPECT_EQ(closes, 2);
}

} // namespace
} // namespace kvelar
