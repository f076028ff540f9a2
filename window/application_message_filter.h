#pragma once

// Hands every key press of the application to one handler before the focused control sees it,
// exactly once per key press, and never consumes it.
//
// A key press first reaches the focused control as a shortcut query; when it is a shortcut of a menu
// command (F5, Ctrl+Z, Ctrl+S) it ends there, so the handler gets the key at that first step. The
// key press that follows for a key that was no shortcut is then not handed over a second time, nor
// is the same key press again while it travels up to the parents.

#include <QObject>
#include <functional>

namespace kvelar {

class ApplicationMessageFilter : public QObject {
public:
    using Handler = std::function<void(QObject* target, QEvent* event)>;
    ApplicationMessageFilter(Handler handler, QObject* parent)
        : QObject(parent)
        , handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Press {
        int key = 0;
        int modifiers = 0;
        quint64 timestamp = 0;
        const QEvent* event = nullptr;
        bool operator==(const Press&) const = default;
    };

    Handler handler_;
    // The shortcut query already handed over, whose key press is still to come.
    Press announced_;
    bool haveAnnounced_ = false;
    // The key press handed over last, as it travels up to the parents.
    const QEvent* delivered_ = nullptr;
};

} // namespace kvelar
