#pragma once

// What the window offers about learning beyond the dialogue: "Сервис" -> "Забыть выученное"
// (Ctrl+Shift+Z), which shows what the newest learning turn added, asks, and takes it back; and,
// at start, the offer to put back a knowledge-base file that can no longer be read as text from
// its newest readable backup.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace kvelar {

// What the learning actions reach in the main window.
struct LearningHost {
    QWidget* window = nullptr; // owns the object; the item's shortcut works in it
    QLineEdit* Input = nullptr; // kept from taking the item's key as its own redo
    std::function<bool(const std::function<void()>&)> runGuarded; // the window's error wrapper
    std::function<void(const QString&)> reportError; // shows one message
};

class LearningActions final : public QObject {
    Q_OBJECT

public:
    // Adds the menu item to `service` and makes the object a child of the window. The start-up
    // offer runs on the event loop's first turn.
    static LearningActions* install(LearningHost host, QMenu* service);

    // A yes/no question (title, text). Tests replace it; by default a message box, and "no"
    // without a screen (offscreen), so nothing is changed unasked.
    static std::function<bool(const QString&, const QString&)>& confirm();

    void ForgetLearnedClick();
    void offerRestore();

    QAction* ForgetLearned1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LearningActions(LearningHost host);
    LearningHost host_;
};

} // namespace kvelar
