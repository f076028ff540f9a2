/*
 * Builds the About window in code, with every child at a fixed pixel position inside two raised
 * panels. The upper panel holds the photo, credits and two buttons; the lower one holds a
 * read-only history viewer. The window's height decides whether the lower panel shows: the
 * constructor starts collapsed, and Button1Click reloads the history and switches between the two
 * heights. FormCreate loads the photo separately and may throw. Both button handlers run through
 * guarded, and the close button ends in requestClose.
 */
#include "about_box.h"

#include "codepage.h"
#include "errors.h"
#include "files.h"
#include "text_1251.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

namespace kvelar {

using namespace Qt::StringLiterals;

namespace {

const QColor kSilver(192, 192, 192);

// Sets the Qt object name and returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every font here is 8 points in the given family; bold and italic stay off unless asked for.
QFont designFont(const QString& family, bool bold = false, bool italic = false)
{
    QFont f(family, 8);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void fillSilver(QWidget* w, QPalette::ColorRole role)
{
    QPalette p = w->palette();
    p.setColor(role, kSilver);
    w->setPalette(p);
    // Without auto-fill the widget does not paint its background, so the silver colour set for the
    // role would not show.
    w->setAutoFillBackground(true);
}

QFrame* panel(QWidget* parent, const char* name, QRect geometry)
{
    QFrame* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setGeometry(geometry);
    return frame;
}

// The history is 8-bit text; a file saved by a Linux editor as UTF-8 is read as such. A NUL byte
// ends the text, and every line break form becomes one line break.
QString historyText(std::string bytes)
{
    // find gives npos when there is no NUL, so min keeps the full size; otherwise the text is cut
    // at the first NUL.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    // The UTF-8 check runs on the cut bytes, so it judges only what will be shown.
    QString text = cp1251::looksLikeUtf8Text(bytes) ? QString::fromStdString(bytes) : qtui::fromCp1251(bytes);
    // CR LF is replaced before a lone CR; in the other order each CR LF would become two line
    // breaks.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

TForm3::TForm3(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(u"О программе"_s);
    setFont(designFont(u"MS Sans Serif"_s));
    setCursor(Qt::ArrowCursor);
    fillSilver(this, QPalette::Window);

    TabControl1 = panel(this, "TabControl1", { 0, 0, 377, 153 });
    Bevel1 = named(new QFrame(TabControl1), "Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(3, 5, 371, 146);

    Label2 = named(new QLabel(u"АВТОР ПРОДУКТА:"_s, TabControl1), "Label2");
    Label2->setGeometry(44, 8, 105, 14);
    Label2->setFont(designFont(u"Courier New"_s, true, true));

    Inform = named(new QLabel(TabControl1), "Inform");
    Inform->setGeometry(6, 24, 179, 108);
    Inform->setScaledContents(true); // the photo is stretched to the control
    Inform->setToolTip(u"Здесь мне 5 лет."_s);

    Label3 = named(new QLabel(u"E-mail: dev@kvelar.invalid"_s, TabControl1), "Label3");
    Label3->setGeometry(22, 133, 145, 13);

    Label1 = named(new QLabel(TabControl1), "Label1");
    Label1->setGeometry(187, 9, 182, 82);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setFont(designFont(u"Comic Sans MS"_s));
    fillSilver(Label1, QPalette::Window);
    {
        QPalette p = Label1->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        Label1->setPalette(p);
    }
    Label1->setText(u"Разработано на C++ и Qt 6\n"
                    "Разработчик: команда КВЕЛАР\n"
                    "Период разработки:\n"
                    "04.2004г. - 03.2005г.\n"
                    "ВЕРСИЯ: 2.526"_s);

    Button1 = named(new QPushButton(u"История"_s, TabControl1), "Button1");
    Button1->setGeometry(187, 96, 185, 25);
    Button1->setCursor(Qt::PointingHandCursor);
    Button2 = named(new QPushButton(u"Закрыть"_s, TabControl1), "Button2");
    Button2->setGeometry(187, 120, 185, 25);
    Button2->setCursor(Qt::PointingHandCursor);

    TabControl2 = panel(this, "TabControl2", { 1, 151, 376, 148 });
    Memo1 = named(new QPlainTextEdit(TabControl2), "Memo1");
    Memo1->setGeometry(3, 4, 370, 140);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(designFont(u"Courier New"_s));
    Memo1->viewport()->setCursor(Qt::ForbiddenCursor);
    fillSilver(Memo1, QPalette::Base);

    // Tab moves from Button1 to Button2 and then into the history viewer.
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo1);

    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });

    // Collapsed, the client area is 179 - 27 = 152 pixels, about where TabControl2 starts at y
    // 151. Expanded, it is 327 - 27 = 300, reaching TabControl2's bottom at 151 + 148 = 299.
    setHeight(kCollapsedHeight);
}

void TForm3::FormCreate()
{
    // Cleared first, so when the photo cannot be loaded the label shows no picture and not an old
    // one.
    Inform->clear();
    const std::string bytes = files::readAll(kPhotoFile);
    QImage image;
    // Bytes that QImage cannot decode are reported as cannotOpen for the photo file.
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        throw PlatformError::cannotOpen(kPhotoFile);
    Inform->setPixmap(QPixmap::fromImage(image));
}

void TForm3::Button1Click()
{
    // The file is read before anything changes, so if readAll throws, the viewer text and the
    // window height both stay as they were.
    Memo1->setPlainText(historyText(files::readAll(kHistoryFile)));
    // The toggle adds one and then matches. From 179 the first check gives 327, which the second
    // check leaves alone since it is not 328; from 327 the value 328 fails the first check and the
    // second gives 179.
    int height = Height() + 1;
    if (height == kCollapsedHeight + 1)
        height = kExpandedHeight;
    if (height == kExpandedHeight + 1)
        height = kCollapsedHeight;
    setHeight(height);
}

void TForm3::Button2Click()
{
    requestClose();
}

void TForm3::setHeight(int height)
{
    height_ = height;
    // Only the outer height is stored. The fixed client size is that height less the decoration,
    // clamped at zero, with the width fixed at 377.
    setFixedSize(377, std::max(0, height - kDecorationHeight));
}

void TForm3::showEvent(QShowEvent* event)
{
    SecondaryWindow::showEvent(event);
    Button1->setFocus(); // first in the tab order
}

} // namespace kvelar
