#include "feed_dialog.h"

#include "cp1251_validator.h"
#include "errors.h"
#include "settings_store.h"
#include "text_1251.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

namespace kvelar {

using namespace Qt::StringLiterals;

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void setWhiteBase(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::white);
    w->setPalette(p);
}

} // namespace

TForm2::TForm2(SettingsStore& configFile, QWidget* parent)
    : SecondaryWindow(parent)
    , configFile_(configFile)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(u"Редактор"_s);
    setFixedSize(305, 185);
    setFont(QFont(u"MS Sans Serif"_s, 8)); // the designed window font; its captions fit at 8 points

    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 0, 305, 185);

    GroupBox1 = named(new QGroupBox(u"Путь файла для внешнего ввода-вывода:"_s, this), "GroupBox1");
    GroupBox1->setGeometry(8, 8, 289, 57);
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Edit1->setGeometry(8, 24, 273, 21);
    Edit1->setValidator(new Cp1251Validator(Edit1));
    Edit1->setText(qtui::fromCp1251(std::string(kDesignedPath)));
    setWhiteBase(Edit1);

    GroupBox2 = named(new QGroupBox(u"Считывание фразы из файла:"_s, this), "GroupBox2");
    GroupBox2->setGeometry(8, 72, 289, 73);
    RB1 = named(new QRadioButton(u"По нажатию клавиши [ENTER]"_s, GroupBox2), "RB1");
    RB1->setGeometry(16, 16, 177, 17);
    RB1->setChecked(true);
    RB2 = named(new QRadioButton(u"По таймеру  каждые:"_s, GroupBox2), "RB2");
    RB2->setGeometry(16, 37, 129, 17);
    SpinEdit1 = named(new QSpinBox(GroupBox2), "SpinEdit1");
    SpinEdit1->setGeometry(145, 34, 44, 22);
    SpinEdit1->setRange(kMinPeriod, kMaxPeriod);
    SpinEdit1->setValue(1);
    SpinEdit1->setEnabled(false);
    setWhiteBase(SpinEdit1);
    Label1 = named(new QLabel(u"сек."_s, GroupBox2), "Label1");
    Label1->move(193, 37);
    Label1->adjustSize();

    Button1 = named(new QPushButton(u"Хорошо"_s, this), "Button1");
    Button1->setGeometry(77, 152, 75, 25);
    Button2 = named(new QPushButton(u"Отмена"_s, this), "Button2");
    Button2->setGeometry(154, 152, 75, 25);

    fitToFont();

    // Program changes run the handlers as user changes would (the restore of the initial look and
    // the opening of the dialog rely on it).
    connect(RB1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB1Click();
    });
    connect(RB2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB2Click();
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(SpinEdit1, &QSpinBox::textChanged, this, [this] { SpinEdit1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
}

// The positions are designed for a narrow 8-point face. Where the system draws the captions wider,
// the radio buttons grow to show their whole caption, and the period field and its unit move right
// with the second one (the frame leaves room for that); the number field grows to show 36000.
void TForm2::fitToFont()
{
    for (QRadioButton* rb : { RB1, RB2 })
        rb->resize(std::max(rb->width(), rb->sizeHint().width()), rb->height());
    const int spinLeft = std::max(SpinEdit1->x(), RB2->geometry().right() + 1);
    const int spinWidth = std::max(SpinEdit1->width(), SpinEdit1->sizeHint().width());
    SpinEdit1->setGeometry(spinLeft, SpinEdit1->y(), spinWidth, SpinEdit1->height());
    Label1->move(std::max(Label1->x(), SpinEdit1->geometry().right() + 5), Label1->y());
}

void TForm2::RB1Click()
{
    SpinEdit1->setEnabled(false);
}

void TForm2::RB2Click()
{
    SpinEdit1->setEnabled(true);
}

void TForm2::Edit1Change()
{
    pathChanged_ = true;
    if (onEdited)
        onEdited();
}

void TForm2::SpinEdit1Change()
{
    if (onEdited)
        onEdited();
}

void TForm2::Button1Click()
{
    // An empty path is stored as "Adres=": the row stays in the file, so the rows after it keep
    // their numbers.
    const std::string path = exchangePath();
    // The feed writes each reply over the exchange file: a file of the base or the settings is
    // refused, and the dialog stays open.
    if (isProtectedExchangePath(path))
        throw protectedExchangePath(path);
    // The store saves the path into the file as it is now, so changes that the settings program
    // made since this program started are kept.
    configFile_.setByKey("Adres", path);
    configFile_.save(kConfigFileName);
    requestClose();
}

void TForm2::Button2Click()
{
    requestClose();
}

std::string TForm2::exchangePath() const
{
    return qtui::toCp1251(Edit1->text());
}

void TForm2::setExchangePath(const std::string& path1251)
{
    Edit1->setText(qtui::fromCp1251(path1251));
}

int TForm2::periodSeconds() const
{
    bool ok = false;
    const int value = SpinEdit1->cleanText().trimmed().toInt(&ok);
    return ok ? std::clamp(value, kMinPeriod, kMaxPeriod) : 1;
}

FeedSettings TForm2::feedSettings() const
{
    FeedSettings s;
    s.path = exchangePath();
    s.way = RB2->isChecked() && !RB1->isChecked() ? FeedWay::OnTimer : FeedWay::OnEnter;
    s.periodSeconds = periodSeconds();
    return s;
}

} // namespace kvelar
