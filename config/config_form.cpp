#include "config_form.h"

#include "colour_value.h"
#include "config_rows.h"
#include "config_values.h"
#include "errors.h"
#include "files.h"
#include "legacy_fonts.h"
#include "shipped_config.h"
#include "text_1251.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <cmath>
#include <exception>
#include <filesystem>

namespace kvelar::config {

using namespace Qt::StringLiterals;
namespace rows = config_rows;

namespace {

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 154;

QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setText(caption);
    button->setAutoRaise(true);
    // Flat buttons take no keyboard focus: the tab order runs over the check and combo boxes only.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(place);
    return button;
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, QPoint at, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1StringView(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Typed text is compared exactly, letter case included: completing "user" to "User" would store
    // what the user did not type.
    if (QCompleter* completer = combo->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    combo->setGeometry(at.x(), at.y(), width, 21);
    return combo;
}

int pointSizeOf(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return static_cast<int>(std::lround(font.pointSizeF()));
    // A pixel-sized font: points at the screen's resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return static_cast<int>(std::lround(font.pixelSize() * 72.0 / dpi));
}

} // namespace

std::string styleText(const QFont& font)
{
    if (font.underline() || font.strikeOut() || font.overline())
        return {};
    return std::string(config_values::styleText(font.bold(), font.style() != QFont::StyleNormal));
}

TForm1::TForm1(std::shared_ptr<ConfigDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , dialogs_(dialogs ? std::move(dialogs) : std::make_shared<StandardConfigDialogs>())
    , CD(Qt::black)
    , FD(qtui::legacyFont(u"MS Sans Serif"_s, 8))
{
    errors_.show = [this](const QString& message) { dialogs_->showError(this, message); };
    setObjectName(u"Form1"_s);
    setWindowTitle(u"-=КВЕЛАР=-   Конфигурация программы   [v1.00]"_s);
    setFont(qtui::legacyFont(u"MS Sans Serif"_s, 8));
    buildControls();

    // The window's size is its client area plus the menu bar, and the user cannot change it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        move(desk.center() - QPoint(width() / 2, height() / 2));
    }

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls()
{
    N1 = menuBar()->addMenu(u"Система"_s);
    N1->setObjectName(u"N1"_s);
    N2 = N1->addAction(u"Выход"_s);
    N2->setObjectName(u"N2"_s);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);

    auto* client = new QWidget(this);
    client->setObjectName(u"ClientArea"_s);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 593, 153);

    CheckBox1 = new QCheckBox(u"Визуальные эффекты"_s, Panel1);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setGeometry(11, 8, 134, 17);
    CheckBox1->setChecked(true);

    CheckBox2 = new QCheckBox(u"Звуковые эффекты"_s, Panel1);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    CheckBox2->setGeometry(264, 8, 129, 17);
    CheckBox2->setChecked(true);

    QFont captionFont = font();
    captionFont.setBold(true);

    GroupBox1 = new QGroupBox(u"Настройки фона:"_s, Panel1);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox1->setGeometry(8, 32, 281, 113);
    GroupBox1->setFont(captionFont);

    GroupBox2 = new QGroupBox(u"Настройки шрифта: "_s, Panel1);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    GroupBox2->setGeometry(304, 32, 281, 113);
    GroupBox2->setFont(captionFont);

    SB1 = flatButton(GroupBox1, "SB1", u"Цвет основного фона"_s, { 8, 32, 265, 22 });
    SB2 = flatButton(GroupBox1, "SB2", u"Цвет фона поля вывода реплик"_s, { 8, 56, 265, 22 });
    SB3 = flatButton(GroupBox1, "SB3", u"Цвет фона поля ввода реплик"_s, { 8, 80, 265, 22 });
    SB4 = flatButton(GroupBox2, "SB4", u"Цвет шрифтов кнопок"_s, { 8, 32, 177, 22 });
    SB5 = flatButton(GroupBox2, "SB5", u"Цвет реплик"_s, { 8, 56, 177, 22 });
    SB6 = flatButton(GroupBox2, "SB6", u"Параметры шрифта"_s, { 8, 80, 113, 22 });

    const QStringList speakers { u"User"_s, u"Cpu"_s, u"My String"_s };
    ComboBox1
        = comboBox(GroupBox2, "ComboBox1", { u"To speak"_s, u"Cansel"_s, u"En/Rus"_s }, { 192, 32 }, 81);
    ComboBox2 = comboBox(GroupBox2, "ComboBox2", speakers, { 192, 56 }, 81);
    ComboBox3 = comboBox(GroupBox2, "ComboBox3", speakers, { 128, 80 }, 81);
    ComboBox4 = comboBox(GroupBox2, "ComboBox4", { u"Font"_s, u"Style"_s, u"Size"_s }, { 216, 80 }, 57);

    // Only the group captions are bold; what the groups hold uses the window's regular font. The
    // weight is set explicitly, or the children would inherit it from their bold group.
    QFont regular = font();
    regular.setBold(false);
    for (QWidget* w : std::initializer_list<QWidget*> {
             SB1, SB2, SB3, SB4, SB5, SB6, ComboBox1, ComboBox2, ComboBox3, ComboBox4 })
        w->setFont(regular);

    setTabOrder(CheckBox1, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, ComboBox3);
    setTabOrder(ComboBox3, ComboBox4);
    setTabOrder(ComboBox4, CheckBox2);

    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
    connect(SB1, &QToolButton::clicked, this, &TForm1::SB1Click);
    connect(SB2, &QToolButton::clicked, this, &TForm1::SB2Click);
    connect(SB3, &QToolButton::clicked, this, &TForm1::SB3Click);
    connect(SB4, &QToolButton::clicked, this, &TForm1::SB4Click);
    connect(SB5, &QToolButton::clicked, this, &TForm1::SB5Click);
    connect(SB6, &QToolButton::clicked, this, &TForm1::SB6Click);
}

void TForm1::guarded(const std::function<void()>& step)
{
    errors_.guard(step);
}

void TForm1::store(std::string_view key, std::string_view value)
{
    Config.setByKey(key, value);
}

void TForm1::save()
{
    // Without a file, one holding only the changed key would leave kvelar unable to start: the
    // shipped settings are written first, and the change goes onto them.
    std::error_code ec;
    if (!std::filesystem::exists(files::resolve(kConfigFileName), ec) && !ec) {
        files::writeAll(kConfigFileName, kShippedConfig);
        dialogs_->showNotice(this,
            u"Файл Config.ini не найден: он создан заново с начальными настройками, "
            u"и изменение внесено в него."_s);
    }
    Config.save(kConfigFileName);
}

void TForm1::FormCreate()
{
    guarded([this] {
        Config.load(kConfigFileName);
        // Both rows are read from the file as loaded. Reading row 3 after the store of row 2 would
        // find a list that this step itself changed: from an empty file it would report row 3 as
        // out of bounds only because row 2 had just been written.
        const SettingsList loaded = Config.list();
        readSwitch(loaded, rows::kVisualEffect.number, CheckBox1, rows::kVisualEffect.key);
        readSwitch(loaded, rows::kSoundEffect.number, CheckBox2, rows::kSoundEffect.key);
    });
}

// A change of the box's state counts as a click: clearing a ticked box here stores "No" and saves.
// The click runs inside this step, so a failed save also ends the reading here.
void TForm1::readSwitch(const SettingsList& loaded, int row, QCheckBox* box, std::string_view key)
{
    const bool tick = config_values::switchTicked(loaded.rowValue(row));
    if (box->isChecked() == tick)
        return;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(tick);
    }
    storeSwitch(box, key);
}

void TForm1::storeSwitch(QCheckBox* box, std::string_view key)
{
    store(key, box->isChecked() ? rows::kYes : rows::kNo);
    save();
}

void TForm1::CheckBox1Click()
{
    guarded([this] { storeSwitch(CheckBox1, rows::kVisualEffect.key); });
}

void TForm1::CheckBox2Click()
{
    guarded([this] { storeSwitch(CheckBox2, rows::kSoundEffect.key); });
}

void TForm1::pickColourFor(std::string_view key)
{
    const auto picked = dialogs_->pickColour(this, CD);
    if (!picked)
        return;
    CD = *picked;
    store(key, std::to_string(qtui::colourValue(CD)));
    save();
}

void TForm1::pickColourByCombo(
    QComboBox* combo, const std::array<std::pair<const char*, std::string_view>, 3>& keys)
{
    const auto picked = dialogs_->pickColour(this, CD);
    if (!picked)
        return;
    CD = *picked;
    // The text is compared exactly, letter case included: typed text that names no item stores
    // nothing, and the file is saved all the same.
    const QString text = combo->currentText();
    for (const auto& [item, key] : keys) {
        if (text == QString::fromUtf8(item)) {
            store(key, std::to_string(qtui::colourValue(CD)));
            break;
        }
    }
    save();
}

void TForm1::SB1Click()
{
    guarded([this] { pickColourFor(rows::kColourMainBackground.key); });
}

void TForm1::SB2Click()
{
    guarded([this] { pickColourFor(rows::kColourOutputBackground.key); });
}

void TForm1::SB3Click()
{
    guarded([this] { pickColourFor(rows::kColourInputBackground.key); });
}

void TForm1::SB4Click()
{
    guarded([this] {
        pickColourByCombo(ComboBox1,
            { { { "To speak", rows::kColourSpeakCaption.key }, { "Cansel", rows::kColourCancelCaption.key },
                { "En/Rus", rows::kColourEnRusCaption.key } } });
    });
}

void TForm1::SB5Click()
{
    guarded([this] {
        pickColourByCombo(ComboBox2,
            { { { "User", rows::kColourUser.key }, { "Cpu", rows::kColourCpu.key },
                { "My String", rows::kColourMyString.key } } });
    });
}

void TForm1::SB6Click()
{
    guarded([this] {
        const auto picked = dialogs_->pickFont(this, FD);
        if (!picked)
            return;
        FD = *picked;

        struct Aspect {
            const char* speaker;
            const char* aspect;
            std::string_view key;
        };
        static constexpr Aspect table[] = {
            { "User", "Font", rows::kFont1.key },
            { "Cpu", "Font", rows::kFont2.key },
            { "My String", "Font", rows::kFont3.key },
            { "User", "Style", rows::kStyle1.key },
            { "Cpu", "Style", rows::kStyle2.key },
            { "My String", "Style", rows::kStyle3.key },
            { "User", "Size", rows::kSize1.key },
            { "Cpu", "Size", rows::kSize2.key },
            { "My String", "Size", rows::kSize3.key },
        };
        const QString speaker = ComboBox3->currentText();
        const QString aspect = ComboBox4->currentText();
        for (const auto& row : table) {
            if (speaker != QString::fromUtf8(row.speaker) || aspect != QString::fromUtf8(row.aspect))
                continue;
            std::string value;
            if (aspect == u"Font"_s)
                value = qtui::toCp1251(FD.family());
            else if (aspect == u"Style"_s)
                value = styleText(FD);
            else
                value = std::to_string(pointSizeOf(FD));
            // A style set without a style text (underline, strike-out) stores nothing.
            if (!value.empty())
                store(row.key, value);
            break;
        }
        save();
    });
}

void TForm1::N2Click()
{
    close();
}

} // namespace kvelar::config
