#include "application_message_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kvelar {

bool ApplicationMessageFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key press reaches the focus widget first and then, when ignored, each parent in turn: only
    // its first delivery counts.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && watched != focus)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (event == lastEvent_ && key->timestamp() == lastTimestamp_ && key->key() == lastKey_ && !focus)
        return false;
    lastEvent_ = event;
    lastTimestamp_ = key->timestamp();
    lastKey_ = key->key();
    if (handler_)
        handler_(watched, event);
    return false;
}

} // namespace kvelar
