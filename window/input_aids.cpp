#include "input_aids.h"

#include "codepage.h"
#include "completion_panel.h"
#include "full_screen.h"
#include "layout_conversion.h"
#include "on_screen_keyboard.h"
#include "secondary_window.h"
#include "sound_player.h"
#include "status_panels.h"
#include "text_1251.h"
#include "window_timers.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace kvelar {

// Follows the window's client area while a maximise that N40 asked for is under way: the window
// system may report the new size only after the request returns.
class InputAids::ResizeWatcher : public QObject {
public:
    explicit ResizeWatcher(InputAids& aids)
        : aids_(aids)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && aids_.maximisePending_)
            aids_.fitFullScreen();
        return QObject::eventFilter(watched, event);
    }

private:
    InputAids& aids_;
};

InputAids::InputAids(AidsHost host)
    : host_(std::move(host))
    , resizeWatcher_(std::make_unique<ResizeWatcher>(*this))
{
    if (QWidget* surface = host_.window->centralWidget())
        surface->installEventFilter(resizeWatcher_.get());

    // The E/R button's hint names Ctrl+S as its alternative key; the window connects it.
    N36 = new QAction(host_.window);
    N36->setObjectName(QStringLiteral("N36"));
    N36->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N36->setShortcutContext(Qt::WindowShortcut);
    host_.window->addAction(N36);
}

InputAids::~InputAids()
{
    // The window outlives this object by a moment; nothing of it may be reachable then.
    delete N36;
    if (QWidget* surface = host_.window->centralWidget())
        surface->removeEventFilter(resizeWatcher_.get());
}

// --- Layout conversion ------------------------------------------------------------------------------

void InputAids::EnRusClick()
{
    // The button sound first, before the line is read.
    host_.MP3->play();
    const QString text = host_.Input->text();
    if (text.isEmpty())
        return;
    // Every key of the table is ASCII; any other character passes unchanged.
    QString converted = text;
    for (QChar& c : converted) {
        if (c.unicode() < 0x80) {
            const char result = layout::convert(static_cast<char>(c.unicode()));
            c = qtui::fromCp1251(std::string(1, result)).at(0);
        }
    }
    // One assignment, and none at all when nothing changed: no change reaction then.
    if (converted != text)
        host_.Input->setText(converted);
}

void InputAids::N36Click()
{
    // Like Ctrl+Z for its button, the key works while the button does.
    if (host_.EnRus->isEnabled())
        EnRusClick();
}

// --- Speed Word -------------------------------------------------------------------------------------

void InputAids::InputChange()
{
    completion.completionIndex = -1;
    host_.MP1->play();
    if (host_.N24->isChecked())
        window_timers::arm(host_.T11);
    else
        host_.T11->stop();
}

void InputAids::T11Timer()
{
    host_.T11->stop();
    const std::optional<std::string> found
        = speedword::search(SpeedWord, qtui::toCp1251(host_.Input->text()), completion);
    host_.SB1->setPanelText(0, found ? qtui::fromCp1251(*found) : completion::noneText());
}

void InputAids::N23Click()
{
    // The typed part of the word stays as typed; the rest comes in lower case.
    host_.Input->setText(host_.Input->text() + qtui::fromCp1251(cp1251::lower(completion.completionText)));
    window_timers::arm(host_.T11);
}

void InputAids::N24Click()
{
    // Read on every switch, so edits of the file are seen by switching off and on. A file that
    // cannot be read ends the click here: the feature and the loaded entries stay as they were.
    SpeedWord = speedword::loadDictionary();
    const bool on = !host_.N24->isChecked();
    host_.N24->setChecked(on);
    if (on) {
        host_.SB1->setPanelText(0, completion::noneText());
        window_timers::arm(host_.T11);
    } else {
        host_.SB1->setPanelText(0, completion::idleText());
        host_.T11->stop();
    }
}

void InputAids::ApplicationMessage(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const speedword::Key move = key->key() == Qt::Key_Up ? speedword::Key::Up
        : key->key() == Qt::Key_Down                     ? speedword::Key::Down
                                                         : speedword::Key::Other;
    speedword::State state = completion;
    const std::optional<std::string> shown
        = speedword::keyDown(SpeedWord, host_.N24->isChecked(), move, state);
    if (!shown)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    completion = std::move(state);
    host_.SB1->setPanelText(0, qtui::fromCp1251(*shown));
    window_timers::arm(host_.T11);
    QGuiApplication::restoreOverrideCursor();
}

// --- On-screen keyboard -----------------------------------------------------------------------------

std::unique_ptr<TForm4> InputAids::createForm4()
{
    KeyboardHost host;
    host.input = host_.Input;
    host.talk = host_.Talk;
    host.t11 = host_.T11;
    host.n23 = host_.N23;
    host.speakClick = host_.speakClick;
    StatusPanels* panels = host_.SB1;
    host.panel0 = [panels] { return panels->panelText(0); };
    auto keyboard = std::make_unique<TForm4>(std::move(host));
    keyboard->T1->setInterval(window_timers::kFastTick);
    return keyboard;
}

void InputAids::N22Click()
{
    // The keyboard's F5 offers what was on offer at this moment, not what panel 0 shows later.
    // Doubled, an ampersand of the entry is shown as itself and makes no Alt shortcut of the
    // default button; the keyboard reads it back single.
    QString snapshot = qtui::fromCp1251(completion.completionText);
    snapshot.replace(QLatin1Char('&'), QStringLiteral("&&"));
    host_.Talk->setText(snapshot);
    host_.openSecondary(*host_.form4);
    if (auto* keyboard = dynamic_cast<TForm4*>(*host_.form4))
        keyboard->T1->start();
}

// --- Full screen ------------------------------------------------------------------------------------

void InputAids::fitFullScreen()
{
    QWidget* surface = host_.window->centralWidget();
    if (!surface)
        return;
    // The formulas measure the outer window as the designed layout knew it; the client area here is
    // the central widget, so its size plus the designed frame gives the same fit on every desktop.
    const QSize outer = surface->size() + (fullscreen::kDesignedOuterSize - normalSurfaceSize_);
    fullscreen::applyFullScreen(host_.controls, outer);
    if (host_.window->isMaximized() && surface->size() != normalSurfaceSize_)
        maximisePending_ = false;
}

void InputAids::N40Click()
{
    QMainWindow* window = host_.window;
    QWidget* surface = window->centralWidget();
    if (!host_.N40->isChecked()) {
        host_.N40->setChecked(true);
        host_.N40->setText(QStringLiteral("Normal"));
        // The normal window has a fixed size; lift it for the maximised window.
        normalWindowSize_ = window->size();
        normalWindowPosition_ = window->pos();
        normalSurfaceSize_ = surface ? surface->size() : QSize();
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (surface) {
            surface->setMinimumSize(0, 0);
            surface->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        maximisePending_ = true;
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        fitFullScreen();
    } else {
        host_.N40->setChecked(false);
        // The accelerator of the first caption does not come back.
        host_.N40->setText(QStringLiteral("Full Screen"));
        maximisePending_ = false;
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        if (surface && normalSurfaceSize_.isValid())
            surface->setFixedSize(normalSurfaceSize_);
        if (normalWindowSize_.isValid())
            window->setFixedSize(normalWindowSize_);
        // The window comes back where it was before full screen.
        if (normalWindowSize_.isValid())
            window->move(normalWindowPosition_);
        fullscreen::applyNormal(host_.controls);
    }
}

} // namespace kvelar
