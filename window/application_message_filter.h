#pragma once

// Hands every key press of the application to one handler before the focused control sees it,
// exactly once per key press (not again while the key travels up to the parents), and never
// consumes it.

#include <QObject>

#include <functional>

namespace kvelar {

class ApplicationMessageFilter : public QObject {
public:
    using Handler = std::function<void(QObject* target, QEvent* event)>;
    ApplicationMessageFilter(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
    const QEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
    int lastKey_ = 0;
};

} // namespace kvelar
