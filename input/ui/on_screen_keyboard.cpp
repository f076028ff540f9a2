#include "on_screen_keyboard.h"

#include "codepage.h"
#include "completion_panel.h"
#include "disabled_text.h"
#include "text_1251.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvelar {

namespace {

// The practical rate of a "1 ms" poll: as often as a common event loop ticks anyway.
constexpr int kPollIntervalMs = 15;

struct KeyDef {
    const char* name;
    const char16_t* caption; // also what the key types (letters: the upper-case form)
};

// clang-format off
// "Знаки:": two rows of 16 x 17 keys. None types a character the knowledge base reserves.
const KeyDef kSignTopRow[] = {
    {"SB4", u"#"}, {"SB5", u"$"},  {"SB6", u"%"},  {"SB7", u"&"},  {"Sd8", u"*"},
    {"SB13", u"+"}, {"SB14", u"="}, {"SB15", u"\\"}, {"SB17", u"/"}, {"SB18", u"["},
    {"SB19", u"]"}, {"SB20", u"{"}, {"SB21", u"}"}, {"SB64", u"~"}, {"SB65", u"`"},
};
const KeyDef kSignSecondRow[] = {
    {"SB28", u","}, {"SB27", u"."}, {"SB2", u"!"},  {"SB22", u"?"}, {"SB9", u"("}, {"SB10", u")"},
    {"SB11", u"-"}, {"SB12", u":"}, {"SB24", u"\""}, {"SB25", u"<"}, {"SB26", u">"},
};

// "Буквы:": two rows of 17 x 17 keys.
const KeyDef kLetterTopRow[] = {
    {"SB29", u"А"}, {"SB30", u"Б"}, {"SB31", u"В"}, {"SB32", u"Г"}, {"SB33", u"Д"}, {"SB34", u"Е"},
    {"SB35", u"Ё"}, {"SB36", u"Ж"}, {"SB37", u"З"}, {"SB38", u"И"}, {"SB39", u"Й"}, {"SB40", u"К"},
    {"SB41", u"Л"}, {"SB42", u"М"}, {"SB43", u"Н"}, {"SB44", u"О"}, {"SB45", u"П"},
};
const KeyDef kLetterSecondRow[] = {
    {"SB46", u"Р"}, {"SB47", u"С"}, {"SB48", u"Т"}, {"SB49", u"У"}, {"SB50", u"Ф"}, {"SB51", u"Х"},
    {"SB52", u"Ц"}, {"SB53", u"Ч"}, {"SB54", u"Ш"}, {"SB55", u"Щ"}, {"SB56", u"Ъ"}, {"SB57", u"Ы"},
    {"SB58", u"Ь"}, {"SB59", u"Э"}, {"SB60", u"Ю"}, {"SB61", u"Я"},
};
// clang-format on

QString capsCaption(int capsState)
{
    return capsState == 0 ? QStringLiteral("Caps Lock [не нажат]") : QStringLiteral("Caps Lock [нажат]");
}

// Lower-casing as the program defines it for Windows-1251 text.
QString lower1251(const QString& text)
{
    return qtui::fromCp1251(cp1251::lower(qtui::toCp1251(text)));
}

} // namespace

TForm4::TForm4(KeyboardHost host, QWidget* parent)
    : SecondaryWindow(parent)
    , host_(std::move(host))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Виртуальная клавиатура"));
    setWindowFlag(Qt::WindowMinimizeButtonHint); // the keyboard's title bar: minimise only
    buildWindow();
    FormCreate();
}

void TForm4::buildWindow()
{
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    // Disabled keys ("Bcksp", "[Enter]") keep a caption that reads on the silver.
    greyDisabledText(silver);
    setPalette(silver);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* system = MainMenu1->addMenu(QStringLiteral("&Система"));
    system->setObjectName(QStringLiteral("N1"));
    N2 = system->addAction(QStringLiteral("С&крыть виртуальную клавиатуру"));
    N2->setObjectName(QStringLiteral("N2"));
    // F5 has no visible command: the menu shows it as a separator line. The action is also added to
    // the window itself so that its shortcut is live whatever the menu does with separators.
    N3 = system->addAction(QStringLiteral("-"));
    N3->setObjectName(QStringLiteral("N3"));
    N3->setSeparator(true);
    N3->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(N3);
    connect(N2, &QAction::triggered, this, [this] { guarded([this] { N2Click(); }); });
    connect(N3, &QAction::triggered, this, [this] { guarded([this] { N3Click(); }); });
    layout->setMenuBar(MainMenu1);

    auto* client = new QWidget(this);
    client->setFixedSize(353, 145);
    layout->addWidget(client);

    TabControl1 = new QFrame(client);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setFrameShape(QFrame::StyledPanel);
    TabControl1->setGeometry(0, 0, 354, 145);

    QPalette whiteCaption = palette();
    whiteCaption.setColor(QPalette::WindowText, Qt::white);
    GroupBox1 = new QGroupBox(QStringLiteral("Знаки:"), TabControl1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(3, 3, 305, 57);
    GroupBox1->setPalette(whiteCaption);
    GroupBox2 = new QGroupBox(QStringLiteral("Буквы:"), TabControl1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(3, 60, 305, 57);
    GroupBox2->setPalette(whiteCaption);

    SB62 = makeKey(TabControl1, QStringLiteral("SB62"), QStringLiteral("Bcksp"), 310, 9, 41, 50);
    SB66 = makeKey(TabControl1, QStringLiteral("SB66"), QStringLiteral("[Enter]"), 310, 65, 41, 51);
    SB23 = makeKey(TabControl1, QStringLiteral("SB23"), QStringLiteral("Пробел"), 26, 119, 134, 22);
    SB63 = makeKey(TabControl1, QStringLiteral("SB63"), capsCaption(0), 161, 119, 123, 22);
    connect(SB62, &QToolButton::clicked, this, [this] { guarded([this] { SB62Click(); }); });
    connect(SB66, &QToolButton::clicked, this, [this] { guarded([this] { SB66Click(); }); });
    connect(SB23, &QToolButton::clicked, this, [this] { guarded([this] { SB23Click(); }); });
    connect(SB63, &QToolButton::clicked, this, [this] { guarded([this] { SB63Click(); }); });

    auto addRow
        = [this](QGroupBox* group, const auto& row, int left, int top, int step, int width, bool letters) {
              for (const KeyDef& def : row) {
                  const QString text = QString::fromUtf16(def.caption);
                  // A lone '&' would mark a mnemonic; doubled it shows as itself.
                  QString caption = text;
                  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
                  QToolButton* button
                      = makeKey(group, QString::fromLatin1(def.name), caption, left, top, width, 17);
                  charKeys_.push_back({ button, text, letters });
                  left += step;
              }
          };
    addRow(GroupBox1, kSignTopRow, 33, 16, 16, 16, false);
    addRow(GroupBox1, kSignSecondRow, 65, 33, 16, 16, false);
    addRow(GroupBox2, kLetterTopRow, 8, 16, 17, 17, true);
    addRow(GroupBox2, kLetterSecondRow, 16, 33, 17, 17, true);
    for (const CharKey& k : charKeys_) {
        const CharKey* key = &k; // charKeys_ is complete: the addresses stay put
        connect(k.button, &QToolButton::clicked, this,
            [this, key] { guarded([this, key] { charKeyClick(*key); }); });
    }

    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->setInterval(kPollIntervalMs);
    connect(T1, &QTimer::timeout, this, [this] { guarded([this] { T1Timer(); }); });

    // Fixed size, single border.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QToolButton* TForm4::makeKey(
    QWidget* parent, const QString& name, const QString& caption, int left, int top, int width, int height)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, top, width, height);
    return button;
}

QToolButton* TForm4::key(const QString& name) const
{
    for (const CharKey& k : charKeys_) {
        if (k.button->objectName() == name)
            return k.button;
    }
    return nullptr;
}

void TForm4::FormCreate()
{
    CapsState = 0;
    SB63->setText(capsCaption(CapsState));
    T1->start();
}

void TForm4::append(const QString& text)
{
    // Always at the end of the line, wherever the caret or a selection is.
    host_.input->setText(host_.input->text() + text);
}

void TForm4::charKeyClick(const CharKey& key)
{
    append(key.letter && CapsState == 0 ? lower1251(key.text) : key.text);
}

void TForm4::SB23Click()
{
    append(QStringLiteral(" "));
}

void TForm4::SB62Click()
{
    QString text = host_.input->text();
    text.chop(1);
    host_.input->setText(text);
}

void TForm4::SB66Click()
{
    if (host_.speakClick)
        host_.speakClick();
}

void TForm4::SB63Click()
{
    CapsState = CapsState + 1 >= 2 ? 0 : CapsState + 1;
    SB63->setText(capsCaption(CapsState));
}

void TForm4::N2Click()
{
    T1->stop();
    requestClose();
}

void TForm4::N3Click()
{
    // The snapshot taken when the keyboard was shown, not what the status panel offers now.
    if (host_.talk) {
        QString snapshot = host_.talk->text();
        snapshot.replace(QStringLiteral("&&"), QStringLiteral("&"));
        append(lower1251(snapshot));
    }
    // Enabling a one-shot timer that is already armed keeps its pending tick.
    if (host_.t11 && !host_.t11->isActive())
        host_.t11->start();
}

void TForm4::T1Timer()
{
    const bool hasText = !host_.input->text().isEmpty();
    SB62->setEnabled(hasText);
    SB66->setEnabled(hasText);
    if (host_.n23 && host_.panel0)
        host_.n23->setEnabled(completion::offersCompletion(host_.panel0()));
}

void TForm4::showEvent(QShowEvent* event)
{
    // Centred on the desktop at the first showing only; later showings leave it where the user put it.
    if (shownBefore_) {
        QWidget::showEvent(event);
        return;
    }
    SecondaryWindow::showEvent(event);
    if (!event->spontaneous())
        shownBefore_ = true;
}

void TForm4::hideEvent(QHideEvent* event)
{
    // However the keyboard is put away (its menu, the window manager, the closing animation), its
    // poll stops with it. Minimising is not putting it away.
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        T1->stop();
}

void TForm4::closeEvent(QCloseEvent* event)
{
    // Alt+F4 and the like do what the window's own "hide" command does.
    event->ignore();
    N2Click();
}

} // namespace kvelar
