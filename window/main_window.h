#pragma once

// The main window of kvelar. It owns every control, the hidden lists, the six sound players, the
// thirteen timers and the dialogue engine for the whole run; every handler of the window is a
// public method named after its control and event, so that the typing aids, the feed, the
// appearance menu and the tests reach the same names the rest of the program uses.
//
// Timers run as window_timers.h says.
//
// Errors: every handler runs inside runGuarded(), which shows the message of a PlatformError in the
// platform's message box and lets the handler stop at the failing step. A timer step that keeps
// failing with the same message shows it once.

#include "base_stats.h"
#include "dialogue.h"
#include "dialogue_display.h"
#include "error_reporter.h"
#include "line_list.h"
#include "platform.h"
#include "settings_store.h"
#include "sound_player.h"
#include "status_panels.h"
#include "window_timers.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCloseEvent;
class QKeyEvent;
class QShowEvent;

namespace kvelar {

class AppearanceMenu;
class ExternalFeed;
class InputAids;
class PollPacer;
class SecondaryWindow;
class WindowSounds;

// Replaceable services of the main window; an unset one is the real thing (system clock,
// well-seeded random source, the platform's message box).
struct WindowServices {
    Clock* clock = nullptr;
    RandomSource* random = nullptr;
    // Shows one error message (text already converted from 1251).
    std::function<void(const QString&)> showError;
};

class TForm1 : public QMainWindow, public DialogueHost {
    Q_OBJECT

public:
    using Services = WindowServices;

    // Interval used for the timers designed with 1 ms.
    static constexpr int kFastTick = window_timers::kFastTick;

    explicit TForm1(Services services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- Visible controls (object names as below) ------------------------------------------------
    QWidget* TabControl1 = nullptr; // upper area, holds RE1
    QWidget* TabControl2 = nullptr; // lower strip, holds Input and the three buttons
    QTextEdit* RE1 = nullptr; // dialogue display, read-only, centred lines
    QLineEdit* Input = nullptr; // the user's phrase, at most 255 characters, 1251 only
    QToolButton* Cancel = nullptr; // "<"
    QToolButton* EnRus = nullptr; // "E/R"
    QToolButton* Speak = nullptr; // "Сказать"
    QPushButton* Talk = nullptr; // hidden default button: Enter presses it while enabled
    StatusPanels* SB1 = nullptr; // three panels: 0 loading/completion, 1 base counts, 2 mode

    // --- Main menu (MainMenu1 is menuBar()) ------------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    // Submenus are reached by their menu actions (N1->setEnabled(false) disables the top item).
    QAction* N1 = nullptr; // "&Система"
    QAction* N2 = nullptr; // "&Новый диалог"
    QAction* N23 = nullptr; // "-" F5 (drawn as a separator, reachable by its shortcut only)
    QAction* N17 = nullptr; // "&Подробнее о базе:"
    QAction* N18 = nullptr; // "&Входящие выражения:"
    QAction* N19 = nullptr; // "&Исходящие выражения:"
    QAction* N20 = nullptr; // "&Итого:"
    QAction* N3 = nullptr; // "-" Ctrl+Z (drawn as a separator, reachable by its shortcut only)
    QAction* N4 = nullptr; // "В&ыход"
    QAction* N5 = nullptr; // "&Настройки"
    QAction* N6 = nullptr;
    QAction* N21 = nullptr;
    QAction* N16 = nullptr;
    QAction* N9 = nullptr;
    QAction* N7 = nullptr; // "Цвет &реплик"
    QAction* User1 = nullptr;
    QAction* Cpu1 = nullptr;
    QAction* Mystring2 = nullptr;
    QAction* N10 = nullptr; // "&Параметры шрифта"
    QAction* User2 = nullptr;
    QAction* Cpu2 = nullptr;
    QAction* Mystring1 = nullptr;
    QAction* N8 = nullptr; // separator
    QAction* N13 = nullptr; // "Вернуть первоначальные настройки", checkable, checked at start
    QAction* N25 = nullptr; // "Сервис"
    QAction* N22 = nullptr;
    QAction* N24 = nullptr; // "Speed Word", checkable
    QAction* N40 = nullptr; // "&Full Screen", checkable
    QAction* N14 = nullptr; // separator
    QAction* N37 = nullptr; // "&Режим"
    QAction* CpuUser1 = nullptr; // checkable, checked at start
    QAction* Cpu31 = nullptr; // checkable
    QAction* N38 = nullptr; // "Ре&дактор"
    QAction* N11 = nullptr; // "С&правка"
    QAction* N12 = nullptr; // "&О программе..."

    // --- Timers ------------------------------------------------------------------------------------
    QTimer* T1 = nullptr; // control poll
    QTimer* T2 = nullptr; // idle remark, 1000 ms
    QTimer* T3 = nullptr; // one-shot base count
    QTimer* T4 = nullptr; // closing animation
    QTimer* T5 = nullptr; // reserved-character guard
    QTimer* T6 = nullptr; // external-file feed (ExternalFeed::T6Timer)
    QTimer* T7 = nullptr; // start-of-dialogue effect
    QTimer* T8 = nullptr; // one-shot statistics, 1000 ms
    QTimer* T9 = nullptr; // follow-up remark, 1000 ms
    QTimer* T10 = nullptr; // one-shot greeting
    QTimer* T11 = nullptr; // one-shot completion search (InputAids::T11Timer)
    QTimer* T12 = nullptr; // one-shot transcript header
    QTimer* T13 = nullptr; // delayed part of a reply

    // Enables a timer the way the program means it: an already running timer keeps its pending tick.
    static void arm(QTimer* timer) { window_timers::arm(timer); }

    // --- Sound players -------------------------------------------------------------------------------
    SoundPlayer* MP1 = nullptr; // Sound\KeyBoard.wav
    SoundPlayer* MP2 = nullptr; // Sound\Button3.wav
    SoundPlayer* MP3 = nullptr; // Sound\Button2.wav
    SoundPlayer* MP4 = nullptr; // Sound\Button1.wav
    SoundPlayer* MP5 = nullptr; // Sound\CpuSound.wav
    SoundPlayer* MP6 = nullptr; // Sound\Close.wav

    // --- Hidden data -------------------------------------------------------------------------------
    SettingsStore ConfigFile; // Config.ini
    LineList RE2; // working buffer of the window's own loads (start-up)
    InputGuard T5Guard; // the guard's scan position (the T5 timer's tag)

    // The window's tag: tick counter of the closing animation.
    int Tag = 0;

    // Secondary windows, created hidden by the program entry (top-level, no parent, so that
    // disabling the main window does not disable them) and kept for the whole run.
    SecondaryWindow* Form2 = nullptr; // feed dialog
    SecondaryWindow* Form3 = nullptr; // About box
    SecondaryWindow* Form4 = nullptr; // on-screen keyboard

    // Opening: stop T1, disable this window, show and enable the secondary window. Closing (its own
    // commands, or a close request of the window manager): start T1, enable this window, hide it.
    void openSecondary(SecondaryWindow* window);
    void closeSecondary(SecondaryWindow* window);
    // Sets the window's close road and error wrapper to this window's (openSecondary does it too).
    void attachSecondary(SecondaryWindow* window);

    // --- Owned parts ---------------------------------------------------------------------------------
    Dialogue& dialogue() noexcept { return *dialogue_; }
    InputAids& aids() noexcept { return *aids_; }
    ExternalFeed& feed() noexcept { return *feed_; }
    AppearanceMenu& appearance() noexcept { return *appearance_; }
    SoundOutput& soundOutput() noexcept;
    // Paces T1, T5 and T7: the fast rate while anything happens, a slow one when the window is idle.
    PollPacer& pacer() noexcept { return *pacer_; }

    // --- Handlers ------------------------------------------------------------------------------------
    void FormCreate();
    void SpeakClick();
    void TalkClick();
    void CancelClick();
    void N2Click(); // new dialogue
    void N3Click(); // Ctrl+Z: presses Cancel
    void N4Click(); // exit sequence
    void N12Click(); // About box; opens Form3
    void CpuUser1Click();
    void Cpu31Click();
    void T1Timer();
    void T2Timer();
    void T3Timer();
    void T4Timer();
    void T5Timer();
    void T7Timer();
    void T8Timer();
    void T9Timer();
    void T10Timer();
    void T12Timer();
    void T13Timer();

    // Runs one handler step. A PlatformError (or any other exception) ends the step and its message
    // is shown (describeError); returns false then. With a repeatKey (a timer's name), a message equal to the
    // last one shown for that key is not shown again until the step has once succeeded.
    bool runGuarded(const std::function<void()>& step, const char* repeatKey = nullptr);
    // How a menu item or a timer reaches a handler of the window's parts: every trigger runs the
    // handler inside runGuarded, a timer's messages keyed by its name. An item whose handler sets
    // its own check mark (CheckMark::ByHandler) has the menu's automatic flip taken back first.
    enum class CheckMark { ByMenu, ByHandler };
    void onTriggered(QAction* action, std::function<void()> handler, CheckMark mark = CheckMark::ByMenu);
    void onTimeout(QTimer* timer, std::function<void()> handler);
    // Shows one error message through the installed reporter (never two boxes at once). Before the
    // window was first shown, messages are held and shown over it once it is up.
    void reportError(const QString& message);
    // The text shown for an exception that ends a handler: a PlatformError's own message, anything
    // else in words (an exhausted memory is said so in Russian, not as a type name).
    static QString describeError(std::exception_ptr error);
    // The box that shows one message: titled with the program's name, over the main window (or
    // over the open secondary window).
    std::unique_ptr<QMessageBox> errorBox(const QString& message);
    // Messages waiting for the window to be shown.
    const QStringList& pendingErrors() const noexcept { return errors_.held(); }
    // Title of the program's message boxes.
    static inline const QString kMessageTitle = QStringLiteral("КВЕЛАР");

    // The program is asked to end from outside (a signal, the desktop's logout): unless the window
    // has already closed, the exit sequence runs without asking anything (a log that cannot be
    // written is said on standard error) and the window closes, open secondary windows first.
    void endFromOutside();

    // --- The display and the look --------------------------------------------------------------------
    // RE1's lines in the speakers' styles.
    DialogueDisplay& display() noexcept { return *display_; }
    const DialogueDisplay& display() const noexcept { return *display_; }

    // Application-wide hints: 1 ms delay, no hiding by time, sky-blue hint windows.
    static void applyHintSettings();
    // True once FormCreate has installed ApplicationMessage (it is skipped when the creation step
    // stops at an error).
    bool applicationMessageInstalled() const noexcept;

    void centerOnDesktop();
    void setBusy(bool busy);
    bool isBusy() const noexcept { return busy_; }

    // Path of the exchange file: the feed dialog's path field once the dialog was opened, before that
    // row 31 of the settings.
    std::string exchangePath() const;

    // --- DialogueHost ------------------------------------------------------------------------------
    void showLine(Speaker speaker, const std::string& text) override;
    void removeLastShownLine() override;
    void setBusyCursor(bool busy) override;
    void clearInput() override;
    void setTimerEnabled(TimerId timer, bool enabled) override;
    void setTimerInterval(TimerId timer, int milliseconds) override;
    void notice(const std::string& text) override;

signals:
    // The main window has closed: the program ends.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A click on the disabled main window brings the open secondary window back (also from the
    // minimised keyboard), so the program never looks frozen.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void buildTimers();
    void connectHandlers();
    void applyConfigRows();
    void installApplicationMessage();
    QTimer* timerFor(TimerId timer) const;
    // True until the guard has examined every character of the input line since its last change.
    bool guardScanPending() const;
    // The exit sequence; true when the log was written and the window closes.
    bool runExitSequence();

    Services services_;
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<RandomSource> ownRandom_;
    std::unique_ptr<WindowSounds> sounds_;
    std::unique_ptr<Dialogue> dialogue_;
    std::unique_ptr<InputAids> aids_;
    std::unique_ptr<ExternalFeed> feed_;
    std::unique_ptr<AppearanceMenu> appearance_;
    std::unique_ptr<DialogueDisplay> display_;

    PollPacer* pacer_ = nullptr;
    // Guard ticks since the input line last changed: the polls stay fast until it was all examined.
    int guardTicks_ = 0;
    bool busy_ = false;
    bool shownOnce_ = false;
    bool closedForGood_ = false;
    QObject* appMessageFilter_ = nullptr;
    QRect animationStartGeometry_;
    qtui::ErrorReporter errors_ { kMessageTitle };

    void setUpErrorReporter();
};

} // namespace kvelar
