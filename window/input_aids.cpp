#include "input_aids.h"

#include "codepage.h"
#include "completion_panel.h"
#include "full_screen.h"
#include "layout_conversion.h"
#include "main_window.h"
#include "on_screen_keyboard.h"
#include "speed_word.h"
#include "text_1251.h"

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

namespace {

// Copies of the window's completion variables for the logic, and back.
speedword::State stateOf(const TForm1& form)
{
    return { form.CompletionIndex, form.WordStart, form.CompletionText, form.WordPrefix };
}

void store(TForm1& form, speedword::State state)
{
    form.CompletionIndex = state.completionIndex;
    form.WordStart = state.wordStart;
    form.CompletionText = std::move(state.completionText);
    form.WordPrefix = std::move(state.wordPrefix);
}

} // namespace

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

InputAids::InputAids(TForm1& form)
    : form_(form)
    , resizeWatcher_(std::make_unique<ResizeWatcher>(*this))
{
    if (QWidget* surface = form_.centralWidget())
        surface->installEventFilter(resizeWatcher_.get());

    // The E/R button's hint names Ctrl+S as its alternative key.
    N36 = new QAction(&form_);
    N36->setObjectName(QStringLiteral("N36"));
    N36->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N36->setShortcutContext(Qt::WindowShortcut);
    form_.addAction(N36);
    QObject::connect(N36, &QAction::triggered, &form_, [this] { form_.runGuarded([this] { N36Click(); }); });
}

InputAids::~InputAids()
{
    // The window outlives this object by a moment; nothing of it may be reachable then.
    delete N36;
    if (QWidget* surface = form_.centralWidget())
        surface->removeEventFilter(resizeWatcher_.get());
}

// --- Layout conversion ------------------------------------------------------------------------------

void InputAids::EnRusClick()
{
    // The button sound first, before the line is read.
    form_.MP3->play();
    const QString text = form_.Input->text();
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
        form_.Input->setText(converted);
}

void InputAids::N36Click()
{
    // Like Ctrl+Z for its button, the key works while the button does.
    if (form_.EnRus->isEnabled())
        form_.EnRusClick();
}

// --- Speed Word -------------------------------------------------------------------------------------

void InputAids::InputChange()
{
    form_.CompletionIndex = -1;
    form_.MP1->play();
    if (form_.N24->isChecked())
        TForm1::arm(form_.T11);
    else
        form_.T11->stop();
}

void InputAids::T11Timer()
{
    form_.T11->stop();
    speedword::State state = stateOf(form_);
    const std::optional<std::string> found
        = speedword::search(form_.SpeedWord, qtui::toCp1251(form_.Input->text()), state);
    store(form_, std::move(state));
    form_.SB1->setPanelText(0, found ? qtui::fromCp1251(*found) : completion::noneText());
}

void InputAids::N23Click()
{
    // The typed part of the word stays as typed; the rest comes in lower case.
    form_.Input->setText(form_.Input->text() + qtui::fromCp1251(cp1251::lower(form_.CompletionText)));
    TForm1::arm(form_.T11);
}

void InputAids::N24Click()
{
    // Read on every switch, so edits of the file are seen by switching off and on. A file that
    // cannot be read ends the click here: the feature and the loaded entries stay as they were.
    form_.SpeedWord = speedword::loadDictionary();
    const bool on = !form_.N24->isChecked();
    form_.N24->setChecked(on);
    if (on) {
        form_.SB1->setPanelText(0, completion::noneText());
        TForm1::arm(form_.T11);
    } else {
        form_.SB1->setPanelText(0, completion::idleText());
        form_.T11->stop();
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
    speedword::State state = stateOf(form_);
    const std::optional<std::string> shown
        = speedword::keyDown(form_.SpeedWord, form_.N24->isChecked(), move, state);
    if (!shown)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    store(form_, std::move(state));
    form_.SB1->setPanelText(0, qtui::fromCp1251(*shown));
    TForm1::arm(form_.T11);
    QGuiApplication::restoreOverrideCursor();
}

// --- On-screen keyboard -----------------------------------------------------------------------------

std::unique_ptr<TForm4> InputAids::createForm4()
{
    KeyboardHost host;
    host.input = form_.Input;
    host.talk = form_.Talk;
    host.t11 = form_.T11;
    host.n23 = form_.N23;
    TForm1* form = &form_;
    host.speakClick = [form] { form->SpeakClick(); };
    host.panel0 = [form] { return form->SB1->panelText(0); };
    auto keyboard = std::make_unique<TForm4>(std::move(host));
    keyboard->T1->setInterval(TForm1::kFastTick);
    return keyboard;
}

void InputAids::N22Click()
{
    // The keyboard's F5 offers what was on offer at this moment, not what panel 0 shows later.
    // Doubled, an ampersand of the entry is shown as itself and makes no Alt shortcut of the
    // default button; the keyboard reads it back single.
    QString snapshot = qtui::fromCp1251(form_.CompletionText);
    snapshot.replace(QLatin1Char('&'), QStringLiteral("&&"));
    form_.Talk->setText(snapshot);
    form_.openSecondary(form_.Form4);
    if (auto* keyboard = dynamic_cast<TForm4*>(form_.Form4))
        keyboard->T1->start();
}

// --- Full screen ------------------------------------------------------------------------------------

void InputAids::fitFullScreen()
{
    QWidget* surface = form_.centralWidget();
    if (!surface)
        return;
    // The formulas measure the outer window as the designed layout knew it; the client area here is
    // the central widget, so its size plus the designed frame gives the same fit on every desktop.
    const QSize outer = surface->size() + (fullscreen::kDesignedOuterSize - normalSurfaceSize_);
    fullscreen::applyFullScreen({ form_.TabControl1, form_.RE1, form_.TabControl2, form_.Input, form_.Cancel,
                                    form_.EnRus, form_.Speak },
        outer);
    if (form_.isMaximized() && surface->size() != normalSurfaceSize_)
        maximisePending_ = false;
}

void InputAids::N40Click()
{
    QWidget* surface = form_.centralWidget();
    const fullscreen::Controls controls { form_.TabControl1, form_.RE1, form_.TabControl2, form_.Input,
        form_.Cancel, form_.EnRus, form_.Speak };
    if (!form_.N40->isChecked()) {
        form_.N40->setChecked(true);
        form_.N40->setText(QStringLiteral("Normal"));
        // The normal window has a fixed size; lift it for the maximised window.
        normalWindowSize_ = form_.size();
        normalWindowPosition_ = form_.pos();
        normalSurfaceSize_ = surface ? surface->size() : QSize();
        form_.setMinimumSize(0, 0);
        form_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (surface) {
            surface->setMinimumSize(0, 0);
            surface->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        maximisePending_ = true;
        form_.setWindowState(form_.windowState() | Qt::WindowMaximized);
        fitFullScreen();
    } else {
        form_.N40->setChecked(false);
        // The accelerator of the first caption does not come back.
        form_.N40->setText(QStringLiteral("Full Screen"));
        maximisePending_ = false;
        form_.setWindowState(form_.windowState() & ~Qt::WindowMaximized);
        if (surface && normalSurfaceSize_.isValid())
            surface->setFixedSize(normalSurfaceSize_);
        if (normalWindowSize_.isValid())
            form_.setFixedSize(normalWindowSize_);
        // The window comes back where it was before full screen.
        if (normalWindowSize_.isValid())
            form_.move(normalWindowPosition_);
        fullscreen::applyNormal(controls);
    }
}

} // namespace kvelar
