/*
 * Builds and runs the chat bot's main window. The constructor creates the controls, the menu and
 * the timers, then the poll pacer, the sound players and the helper parts. These are the dialogue,
 * the input aids, the external feed, the appearance menu and the dialogue display, and each is
 * handed pointers into the window or callbacks into it. It then connects the handlers, runs
 * FormCreate and starts the start-up timers in a fixed order. Part handlers run through
 * runGuarded, which hands failures to the error reporter, and messages raised before the first
 * show are held until then. Opening a secondary window disables this one and stops T1; closing it
 * re-arms T1 and enables the window again.
 */
#include "main_window.h"

#include "appearance_menu.h"
#include "application_message_filter.h"
#include "colour_value.h"
#include "control_colours.h"
#include "cp1251_validator.h"
#include "errors.h"
#include "external_feed.h"
#include "input_aids.h"
#include "learning_actions.h"
#include "legacy_fonts.h"
#include "poll_pacer.h"
#include "secondary_window.h"
#include "system_services.h"
#include "text_1251.h"
#include "window_sounds.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <new>
#include <utility>

namespace kvelar {

namespace {

// The central surface is kClientHeight minus kStatusHeight, 361 - 19 = 342 high; the lower panel
// at y 312 with height 30 ends exactly there.
constexpr int kClientWidth = 587;
constexpr int kClientHeight = 361;
constexpr int kStatusHeight = 19;
// One colour value shared by the display, the input line and the window background, converted
// through colourFromValue.
constexpr int kSilver = 12632256;
// Tooltips stay until the mouse leaves the control.
constexpr int kHintDuration = 24 * 60 * 60 * 1000;
// The polls' rate in an idle window, and how long the window must be quiet before it is used.
constexpr int kSlowTick = 200;
constexpr int kQuietBeforeSlow = 1000;

// Each button starts disabled and without focus, so a click never takes the focus from the input
// line; its tooltip lasts kHintDuration.
QToolButton* flatButton(
    QWidget* parent, const char* name, const QString& caption, const QRect& geometry, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(hint);
    button->setToolTipDuration(kHintDuration);
    button->setEnabled(false);
    return button;
}

} // namespace

// --- Construction ---------------------------------------------------------------------------------

TForm1::TForm1(Services services, QWidget* parent)
    : QMainWindow(parent)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("Form1"));
    // The reporter is set up first, so errors raised anywhere later in construction already go
    // through it and, with no showError service, are held.
    setUpErrorReporter();
    // Clock and random source may be injected; when absent the window owns system ones, and
    // services_ points at them for the window's lifetime.
    if (!services_.clock) {
        ownClock_ = std::make_unique<SystemClock>();
        services_.clock = ownClock_.get();
    }
    if (!services_.random) {
        ownRandom_ = std::make_unique<SystemRandom>();
        services_.random = ownRandom_.get();
    }

    // The order matters: the menu installs LearningActions with Input, so the controls come first,
    // and the pacer is handed T1, T5 and T7, so the timers exist before it.
    buildControls();
    buildMenu();
    buildTimers();
    pacer_ = new PollPacer({ T1, T5, T7 }, kFastTick, kSlowTick, kQuietBeforeSlow, this);
    pacer_->watchEnabling({ Speak, EnRus, Talk, Cancel, Input, RE1 });
    // The pacer filters events of the whole application; the destructor removes it from qApp,
    // which outlives the window.
    qApp->installEventFilter(pacer_);

    MP1 = new SoundPlayer(QStringLiteral("Sound\\KeyBoard.wav"), this);
    MP2 = new SoundPlayer(QStringLiteral("Sound\\Button3.wav"), this);
    MP3 = new SoundPlayer(QStringLiteral("Sound\\Button2.wav"), this);
    MP4 = new SoundPlayer(QStringLiteral("Sound\\Button1.wav"), this);
    MP5 = new SoundPlayer(QStringLiteral("Sound\\CpuSound.wav"), this);
    MP6 = new SoundPlayer(QStringLiteral("Sound\\Close.wav"), this);
    // The counter is incremented before use, so the players are named MP1 to MP6 in the list's
    // order.
    int number = 0;
    for (SoundPlayer* player : { MP1, MP2, MP3, MP4, MP5, MP6 })
        player->setObjectName(QStringLiteral("MP%1").arg(++number));
    sounds_ = std::make_unique<WindowSounds>(std::vector<SoundPlayer*> { MP1, MP2, MP3, MP4, MP5, MP6 });

    // The dialogue gets the window, the clock, the random source and the sounds by reference, so
    // all of them must outlive dialogue_.
    dialogue_ = std::make_unique<Dialogue>(*this, *services_.clock, *services_.random, *sounds_);
    AidsHost aidsHost;
    aidsHost.window = this;
    aidsHost.controls = { TabControl1, RE1, TabControl2, Input, Cancel, EnRus, Speak };
    aidsHost.Input = Input;
    aidsHost.EnRus = EnRus;
    aidsHost.Talk = Talk;
    aidsHost.N23 = N23;
    aidsHost.N24 = N24;
    aidsHost.N40 = N40;
    aidsHost.T11 = T11;
    aidsHost.SB1 = SB1;
    aidsHost.MP1 = MP1;
    aidsHost.MP3 = MP3;
    // The address of the member is passed, not its value: Form4 is assigned only after the window
    // has been constructed.
    aidsHost.form4 = &Form4;
    aidsHost.speakClick = [this] { SpeakClick(); };
    aidsHost.openSecondary = [this](SecondaryWindow* window) { openSecondary(window); };
    aids_ = std::make_unique<InputAids>(std::move(aidsHost));
    FeedHost feedHost;
    // Form2 is likewise filled in after construction, so the feed keeps the member's address.
    feedHost.form2 = &Form2;
    feedHost.config = &ConfigFile;
    feedHost.n13 = N13;
    feedHost.talk = Talk;
    feedHost.t6 = T6;
    feedHost.speakClick = [this] { SpeakClick(); };
    feedHost.openSecondary = [this](SecondaryWindow* window) { openSecondary(window); };
    feedHost.closeSecondary = [this](SecondaryWindow* window) { closeSecondary(window); };
    feedHost.runGuarded = [this](const std::function<void()>& handler) { runGuarded(handler); };
    feed_ = std::make_unique<ExternalFeed>(std::move(feedHost));
    appearance_ = std::make_unique<AppearanceMenu>(
        AppearanceHost { this, RE1, Input, Speak, Cancel, EnRus, N13, &Form2, &Form3 });
    // The two speaker styles point into appearance_'s dialogs, so display_ must be destroyed
    // before appearance_, as the destructor does.
    display_ = std::make_unique<DialogueDisplay>(RE1,
        DialogueDisplay::SpeakerStyle { &appearance_->ColorDialog2, &appearance_->FontDialog1 },
        DialogueDisplay::SpeakerStyle { &appearance_->ColorDialog3, &appearance_->FontDialog2 },
        [this] { pacer_->wake(); });

    // Handlers are connected only now because their lambdas dereference aids_, appearance_ and
    // feed_, and connectHandlers binds references to the aids and the appearance menu.
    connectHandlers();
    FormCreate();

    // The timers enabled at start, in the order in which the start-up steps must run: timers that
    // fall due together fire in the order they were started.
    for (QTimer* timer : { T11, T3, T7, T12, T10, T1, T5, T2, T8 })
        timer->start();
}

TForm1::~TForm1()
{
    // The application-wide filters are removed first, so qApp never calls into a filter that is
    // being destroyed.
    qApp->removeEventFilter(pacer_);
    if (appMessageFilter_)
        qApp->removeEventFilter(appMessageFilter_);
    // The typing aids, the feed and the appearance menu hold references into the window's controls.
    display_.reset();
    appearance_.reset();
    feed_.reset();
    aids_.reset();
    dialogue_.reset();
    // busy_ means an override cursor is still set; it is restored so the hourglass does not stay
    // after the window is gone.
    if (busy_)
        QGuiApplication::restoreOverrideCursor();
}

SoundOutput& TForm1::soundOutput() noexcept
{
    return *sounds_;
}

void TForm1::buildControls()
{
    setWindowTitle(QStringLiteral("-=КВЕЛАР=-   Разработчик: команда КВЕЛАР.   [v2.526]"));
    // There is no maximize button; the size itself is fixed at the end of buildMenu.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    qtui::ensureDrawableFace(QStringLiteral("MS Sans Serif"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("Form1Surface"));
    surface->setCursor(Qt::ForbiddenCursor);
    surface->setAutoFillBackground(true);
    // 587 x 342: the status bar takes the remaining 19 pixels of the client height.
    surface->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setCentralWidget(surface);

    auto* upper = new QFrame(surface);
    upper->setObjectName(QStringLiteral("TabControl1"));
    upper->setFrameStyle(QFrame::Panel | QFrame::Raised);
    upper->setGeometry(0, 0, 588, 313);
    TabControl1 = upper;

    auto* lower = new QFrame(surface);
    lower->setObjectName(QStringLiteral("TabControl2"));
    lower->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lower->setGeometry(0, 312, 585, 30);
    lower->setCursor(Qt::ForbiddenCursor);
    TabControl2 = lower;

    RE1 = new QTextEdit(upper);
    RE1->setObjectName(QStringLiteral("RE1"));
    RE1->setGeometry(3, 5, 581, 304);
    RE1->setReadOnly(true);
    // The display is output only: no editing and no undo history.
    RE1->setUndoRedoEnabled(false);
    RE1->setAcceptRichText(false);
    RE1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RE1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lines wrap at the display's width, inside a word when one word is longer than a line: a long
    // unbroken string must not push every later centred line out of sight.
    RE1->setLineWrapMode(QTextEdit::WidgetWidth);
    RE1->setToolTip(QStringLiteral("Поле для отображения диалога"));
    RE1->setToolTipDuration(kHintDuration);
    RE1->viewport()->setCursor(Qt::ForbiddenCursor);
    RE1->setCursor(Qt::ForbiddenCursor);
    {
        // The selection stays visible when the display loses the focus.
        QPalette palette = RE1->palette();
        palette.setColor(
            QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
            palette.color(QPalette::Active, QPalette::HighlightedText));
        RE1->setPalette(palette);
    }
    control_colours::setBackgroundColor(RE1, qtui::colourFromValue(kSilver));
    {
        // The alignment's option carries a wrap mode too: both are set together.
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        RE1->document()->setDefaultTextOption(option);
    }

    Input = new QLineEdit(lower);
    Input->setObjectName(QStringLiteral("Input"));
    Input->setGeometry(3, 5, 422, 21);
    // At most 255 characters; the validator is parented to the line edit and deleted with it.
    Input->setMaxLength(255);
    Input->setValidator(new Cp1251Validator(Input));
    Input->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    Input->setToolTip(QStringLiteral("Поле для ввода фразы пользователя"));
    Input->setToolTipDuration(kHintDuration);
    control_colours::setBackgroundColor(Input, qtui::colourFromValue(kSilver));
    control_colours::setTextColor(Input, Qt::black);
    // The window filters the line's events so Ctrl+Z can reach the undo command (eventFilter).
    Input->installEventFilter(this);

    // The three buttons sit edge to edge: 426 + 27 = 453, 453 + 43 = 496, 496 + 86 = 582.
    Cancel = flatButton(lower, "Cancel", QStringLiteral("<"), QRect(426, 5, 27, 22),
        QStringLiteral("Отмена (Альтернатива клавиша: <Ctrl + Z>)"));
    EnRus = flatButton(lower, "EnRus", QStringLiteral("E/R"), QRect(453, 5, 43, 22),
        QStringLiteral("Раскладка (Альтернатива клавиша: <Ctrl + S>)"));
    Speak = flatButton(lower, "Speak", QStringLiteral("Сказать"), QRect(496, 5, 86, 22),
        QStringLiteral("Кнопка отправки текста (Альтернативная клавиша: <ENTER>)"));
    for (QToolButton* button : { Cancel, EnRus, Speak })
        control_colours::setCaptionColor(button, Qt::black);

    // The default button lies outside the visible area; Enter presses it (keyPressEvent).
    Talk = new QPushButton(QStringLiteral("<ENTER> (Для кнопки сказать)"), upper);
    Talk->setObjectName(QStringLiteral("Talk"));
    // x = -200 with width 186 ends at -14, entirely left of the visible frame.
    Talk->setGeometry(-200, 107, 186, 17);
    Talk->setFocusPolicy(Qt::NoFocus);
    Talk->setDefault(true);

    SB1 = new StatusPanels(this);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->setCursor(Qt::WhatsThisCursor);
    SB1->setToolTip(QStringLiteral("Индикатор"));
    SB1->setToolTipDuration(kHintDuration);
    SB1->setPanelText(2, QStringLiteral("Режим Cpu\\User"));
    setStatusBar(SB1);

    control_colours::setBackgroundColor(this, qtui::colourFromValue(kSilver));
}

void TForm1::buildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    // Generic so it takes both the menu bar and a menu; the menu object is named "<name>Menu" and
    // its action "<name>", so the action fields carry the short names.
    auto submenu = [](auto* owner, const char* name, const QString& caption) {
        QMenu* menu = owner->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // A "-" item carrying a shortcut: drawn as a separator line, reached by its key only.
    auto keyItem = [&](QMenu* menu, const char* name, const QKeySequence& key) {
        QAction* action = item(menu, name, QStringLiteral("-"));
        action->setSeparator(true);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // keeps the shortcut live while the menu is closed
        return action;
    };
    auto separator = [&](QMenu* menu, const char* name) {
        QAction* action = item(menu, name, QStringLiteral("-"));
        action->setSeparator(true);
        return action;
    };

    QMenu* system = submenu(MainMenu1, "N1", QStringLiteral("&Система"));
    N1 = system->menuAction();
    N2 = item(system, "N2", QStringLiteral("&Новый диалог"));
    N23 = keyItem(system, "N23", QKeySequence(Qt::Key_F5));
    QMenu* base = submenu(system, "N17", QStringLiteral("&Подробнее о базе:"));
    N17 = base->menuAction();
    N18 = item(base, "N18", QStringLiteral("&Входящие выражения:"));
    N19 = item(base, "N19", QStringLiteral("&Исходящие выражения:"));
    N20 = item(base, "N20", QStringLiteral("&Итого:"));
    // Ctrl+Z here matches the key that eventFilter lets through from the input line while this
    // item is enabled.
    N3 = keyItem(system, "N3", QKeySequence(Qt::CTRL | Qt::Key_Z));
    N4 = item(system, "N4", QStringLiteral("В&ыход"));

    QMenu* settings = submenu(MainMenu1, "N5", QStringLiteral("&Настройки"));
    N5 = settings->menuAction();
    N6 = item(settings, "N6", QStringLiteral("&Цвет основного фона "));
    N21 = item(settings, "N21", QStringLiteral("Ц&вет фона поля вывода реплик"));
    N16 = item(settings, "N16", QStringLiteral("Цв&ет фона поля ввода реплик"));
    N9 = item(settings, "N9", QStringLiteral("Цве&т шрифтов кнопок на панели"));
    QMenu* colours = submenu(settings, "N7", QStringLiteral("Цвет &реплик"));
    N7 = colours->menuAction();
    User1 = item(colours, "User1", QStringLiteral("&User"));
    Cpu1 = item(colours, "Cpu1", QStringLiteral("&Cpu"));
    Mystring2 = item(colours, "Mystring2", QStringLiteral("&My string"));
    QMenu* fonts = submenu(settings, "N10", QStringLiteral("&Параметры шрифта"));
    N10 = fonts->menuAction();
    User2 = item(fonts, "User2", QStringLiteral("&User"));
    Cpu2 = item(fonts, "Cpu2", QStringLiteral("&Cpu"));
    Mystring1 = item(fonts, "Mystring1", QStringLiteral("&My string"));
    N8 = separator(settings, "N8");
    N13 = item(settings, "N13", QStringLiteral("Вернуть первоначальные настройки"));
    N13->setCheckable(true);
    N13->setChecked(true);

    QMenu* service = submenu(MainMenu1, "N25", QStringLiteral("Сервис"));
    N25 = service->menuAction();
    N22 = item(service, "N22", QStringLiteral("&Вызвать виртуальную клавиатуру"));
    N24 = item(service, "N24", QStringLiteral("Speed Word"));
    N24->setCheckable(true);
    N40 = item(service, "N40", QStringLiteral("&Full Screen"));
    N40->setCheckable(true);
    N14 = separator(service, "N14");
    QMenu* mode = submenu(service, "N37", QStringLiteral("&Режим"));
    N37 = mode->menuAction();
    CpuUser1 = item(mode, "CpuUser1", QStringLiteral("&Cpu\\User"));
    // The mode items are separate checkable actions with no group; their handlers set the marks,
    // which is why they are connected through plain.
    CpuUser1->setCheckable(true);
    CpuUser1->setChecked(true);
    Cpu31 = item(mode, "Cpu31", QStringLiteral("C&pu\\Cpu"));
    Cpu31->setCheckable(true);
    N38 = item(service, "N38", QStringLiteral("Ре&дактор"));
    // The object becomes a child of the window, so the returned pointer is not kept; the item is
    // appended after N38 in the service menu.
    LearningActions::install(
        LearningHost { this, Input, [this](const std::function<void()>& step) { return runGuarded(step); },
            [this](const QString& message) { reportError(message); } },
        service);

    QMenu* help = submenu(MainMenu1, "N11", QStringLiteral("С&правка"));
    N11 = help->menuAction();
    N12 = item(help, "N12", QStringLiteral("&О программе..."));

    // Client area 587 x 361 below the menu bar; fixed border.
    setFixedSize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
}

void TForm1::buildTimers()
{
    // Intervals of 1 or less become kFastTick; every timer is parented to the window, so
    // closeEvent finds them as direct children.
    auto make = [this](const char* name, int interval) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval <= 1 ? kFastTick : interval);
        timer->setTimerType(Qt::PreciseTimer);
        return timer;
    };
    T1 = make("T1", 1);
    // T2, T8 and T9 tick once a second; all others run at kFastTick.
    T2 = make("T2", 1000);
    T3 = make("T3", 1);
    T4 = make("T4", 1);
    T5 = make("T5", 1);
    T6 = make("T6", 1);
    T7 = make("T7", 1);
    T8 = make("T8", 1000);
    T9 = make("T9", 1000);
    T10 = make("T10", 1);
    T11 = make("T11", 1);
    T12 = make("T12", 1);
    T13 = make("T13", 1);
}

void TForm1::connectHandlers()
{
    connect(Speak, &QToolButton::clicked, this, [this] { SpeakClick(); });
    connect(Cancel, &QToolButton::clicked, this, [this] { CancelClick(); });
    connect(EnRus, &QToolButton::clicked, this, [this] { runGuarded([this] { aids_->EnRusClick(); }); });
    connect(Talk, &QPushButton::clicked, this, [this] { TalkClick(); });
    // Any edit resets guardTicks_ and wakes the pacer before the aids react to the new text.
    connect(Input, &QLineEdit::textChanged, this, [this] {
        guardTicks_ = 0;
        pacer_->wake();
        runGuarded([this] { aids_->InputChange(); });
    });
    connect(SB1, &StatusPanels::panelTextChanged, pacer_, &PollPacer::wake);
    connect(N24, &QAction::changed, pacer_, &PollPacer::wake);

    // Connects the window's own handler directly, without runGuarded, unlike onTriggered.
    auto on = [this](QAction* action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    // Items whose handlers set their own check marks: the automatic flip is taken back first.
    auto plain = [this](QAction* action, void (TForm1::*handler)()) {
        // QAction flips the mark before triggered is sent: a checked CpuUser1 arrives with checked
        // false, is set back to true, and the handler decides the mark.
        connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
            action->setChecked(!checked);
            (this->*handler)();
        });
    };
    on(N2, &TForm1::N2Click);
    on(N3, &TForm1::N3Click);
    on(N4, &TForm1::N4Click);
    plain(CpuUser1, &TForm1::CpuUser1Click);
    plain(Cpu31, &TForm1::Cpu31Click);
    on(N12, &TForm1::N12Click);

    // The parts' own items and timers.
    InputAids& aids = *aids_;
    // The default CheckMark leaves the automatic flip in place; ByHandler items restore it and let
    // the handler set the mark.
    onTriggered(N23, [&aids] { aids.N23Click(); });
    onTriggered(N22, [&aids] { aids.N22Click(); });
    onTriggered(
        N24, [&aids] { aids.N24Click(); }, CheckMark::ByHandler);
    onTriggered(
        N40, [&aids] { aids.N40Click(); }, CheckMark::ByHandler);
    onTriggered(aids.N36, [&aids] { aids.N36Click(); });
    // onTimeout wraps the handler in runGuarded and passes the timer's name, here "T11", as the
    // repeat key.
    onTimeout(T11, [&aids] { aids.T11Timer(); });
    onTriggered(N38, [this] { feed_->N38Click(); });
    AppearanceMenu& menu = *appearance_;
    onTriggered(N6, [&menu] { menu.N6Click(); });
    onTriggered(N21, [&menu] { menu.N21Click(); });
    onTriggered(N16, [&menu] { menu.N16Click(); });
    onTriggered(N9, [&menu] { menu.N9Click(); });
    onTriggered(User1, [&menu] { menu.User1Click(); });
    onTriggered(Cpu1, [&menu] { menu.Cpu1Click(); });
    onTriggered(Mystring2, [&menu] { menu.Mystring2Click(); });
    onTriggered(User2, [&menu] { menu.User2Click(); });
    onTriggered(Cpu2, [&menu] { menu.Cpu2Click(); });
    onTriggered(Mystring1, [&menu] { menu.Mystring1Click(); });
    onTriggered(
        N13, [&menu] { menu.N13Click(); }, CheckMark::ByHandler);
    onTimeout(T6, [this] { feed_->T6Timer(); });

    // The window's own timer handlers are connected directly, without the guard.
    connect(T1, &QTimer::timeout, this, [this] { T1Timer(); });
    connect(T2, &QTimer::timeout, this, [this] { T2Timer(); });
    connect(T3, &QTimer::timeout, this, [this] { T3Timer(); });
    connect(T4, &QTimer::timeout, this, [this] { T4Timer(); });
    connect(T5, &QTimer::timeout, this, [this] { T5Timer(); });
    connect(T7, &QTimer::timeout, this, [this] { T7Timer(); });
    connect(T8, &QTimer::timeout, this, [this] { T8Timer(); });
    connect(T9, &QTimer::timeout, this, [this] { T9Timer(); });
    connect(T10, &QTimer::timeout, this, [this] { T10Timer(); });
    connect(T12, &QTimer::timeout, this, [this] { T12Timer(); });
    connect(T13, &QTimer::timeout, this, [this] { T13Timer(); });
}

// The handler is moved into the lambda, so each connection owns its copy; with ByHandler the mark
// is restored before the guarded call.
void TForm1::onTriggered(QAction* action, std::function<void()> handler, CheckMark mark)
{
    connect(
        action, &QAction::triggered, this, [this, action, mark, handler = std::move(handler)](bool checked) {
            if (mark == CheckMark::ByHandler)
                action->setChecked(!checked);
            runGuarded(handler);
        });
}

void TForm1::onTimeout(QTimer* timer, std::function<void()> handler)
{
    connect(timer, &QTimer::timeout, this,
        [this, key = timer->objectName().toStdString(), handler = std::move(handler)] {
            runGuarded(handler, key.c_str());
        });
}

// --- Application-wide settings ---------------------------------------------------------------------

void TForm1::installApplicationMessage()
{
    // Installing twice is a no-op; applicationMessageInstalled reports whether the filter exists.
    if (appMessageFilter_)
        return;
    // The filter is a child of the window and hands every application event to the aids'
    // ApplicationMessage.
    appMessageFilter_ = new ApplicationMessageFilter(
        [this](QObject* target, QEvent* event) { aids_->ApplicationMessage(target, event); }, this);
    qApp->installEventFilter(appMessageFilter_);
}

bool TForm1::applicationMessageInstalled() const noexcept
{
    return appMessageFilter_ != nullptr;
}

// --- Secondary windows -----------------------------------------------------------------------------

void TForm1::attachSecondary(SecondaryWindow* window)
{
    if (!window)
        return;
    // openSecondary calls this again, assigning the same callbacks, so a window not attached in
    // main still gets them.
    window->onCloseRequested = [this, window] { closeSecondary(window); };
    window->runGuarded = [this](const std::function<void()>& handler) { runGuarded(handler); };
}

void TForm1::openSecondary(SecondaryWindow* window)
{
    if (!window)
        return;
    attachSecondary(window);
    // Transient for the main window: the window manager keeps it above the main window, which is
    // disabled while it is open (a click on the main window must not bury it).
    winId();
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(windowHandle());
    // T1 stays stopped while a secondary window is open; closeSecondary re-arms it.
    T1->stop();
    // The secondary windows are top-level, so disabling this window leaves them enabled.
    setEnabled(false);
    window->show();
    window->setEnabled(true);
    window->raise();
    window->activateWindow();
}

void TForm1::closeSecondary(SecondaryWindow* window)
{
    if (!window)
        return;
    arm(T1);
    setEnabled(true);
    window->hide();
    // The focus returns to the main window after the secondary one is hidden.
    activateWindow();
}

// --- Errors ----------------------------------------------------------------------------------------

QString TForm1::describeError(std::exception_ptr error)
{
    return qtui::describeError(error);
}

bool TForm1::runGuarded(const std::function<void()>& step, const char* repeatKey)
{
    // The guard's result is passed back, so callers such as LearningActions can stop when the step
    // fails.
    return errors_.guard(step, repeatKey);
}

void TForm1::reportError(const QString& message)
{
    errors_.report(message);
}

std::unique_ptr<QMessageBox> TForm1::errorBox(const QString& message)
{
    return errors_.box(message);
}

void TForm1::setUpErrorReporter()
{
    errors_.show = services_.showError;
    // A box owned by a disabled window would be disabled too: while a secondary window is open the
    // box goes over that window.
    errors_.owner = [this]() -> QWidget* {
        // With a secondary window open the active window is that enabled window and the box goes
        // over it; if the active window is disabled or hidden, this window is used when enabled,
        // otherwise no owner.
        QWidget* owner = QApplication::activeWindow();
        if (!owner || !owner->isEnabled() || !owner->isVisible())
            owner = isEnabled() ? this : nullptr;
        return owner;
    };
    // A step that stopped half-way must not leave the hourglass behind.
    errors_.onFailure = [this] { setBusy(false); };
    // Before the window is on screen a box would stand alone in a corner of the desktop: what fails
    // during the creation step is shown once the window is up, over it. A replaced reporter takes
    // each message as it comes.
    if (!services_.showError)
        errors_.hold();
}

// --- Events ----------------------------------------------------------------------------------------

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the default button while it is enabled, wherever the focus is in the window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (Talk->isEnabled())
            TalkClick();
        // The key is consumed even while Talk is disabled, so it never reaches the base class.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The input line claims Ctrl+Z for its own undo; while the undo command is available it goes to
    // the command instead.
    if (watched == Input && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only plain Ctrl+Z is matched; Ctrl+Shift+Z is left to the LearningActions filter on the
        // same line.
        if (key->key() == Qt::Key_Z && key->modifiers() == Qt::ControlModifier && N3->isEnabled()) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show centres the window; held errors are released on the next event-loop
    // turn, once the window is on screen.
    if (!shownOnce_) {
        shownOnce_ = true;
        centerOnDesktop();
        QTimer::singleShot(0, this, [this] { errors_.release(); });
    }
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only an activation of the disabled main window matters: the first visible secondary window,
    // in the order Form2, Form3, Form4, is restored and brought forward instead.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || isEnabled())
        return;
    for (SecondaryWindow* window : { Form2, Form3, Form4 }) {
        if (window && window->isVisible()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
            return;
        }
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // While a secondary window is open the main window takes no input: a close request of the
    // window manager (close box, Alt+F4) is refused like any other.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // The close box ends the program without writing the log; nothing runs after the window closed.
    for (QTimer* timer : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        timer->stop();
    // The flag is set before closed is emitted; main connects closed to quit through a queued
    // connection.
    closedForGood_ = true;
    QMainWindow::closeEvent(event);
    emit closed();
}

} // namespace kvelar
