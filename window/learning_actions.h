#pragma once

// What the window offers about learning beyond the dialogue: "Сервис" -> "Забыть выученное"
// (Ctrl+Shift+Z), which shows what the newest learning turn added, asks, and takes it back; and,
// at start, the offer to put back a knowledge-base file that can no longer be read as text from
// its newest readable backup.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace kvelar {

class TForm1;

class LearningActions final : public QObject {
    Q_OBJECT

public:
    // Adds the menu item to `service` and makes the object a child of the form. The start-up
    // offer runs on the event loop's first turn.
    static LearningActions* install(TForm1& form, QMenu* service);

    // A yes/no question (title, text). Tests replace it; by default a message box, and "no"
    // without a screen (offscreen), so nothing is changed unasked.
    static std::function<bool(const QString&, const QString&)>& confirm();

    void ForgetLearnedClick();
    void offerRestore();

    QAction* ForgetLearned1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LearningActions(TForm1& form);
    TForm1& form_;
};

} // namespace kvelar
