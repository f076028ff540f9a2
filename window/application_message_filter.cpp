/*
 * Event filter that hands each key press to handler_ once, where it first reaches the focus
 * widget, and always lets it through. A shortcut query is handed over as a synthesized key press,
 * and announced_ and delivered_ keep the later key press and its trips up the parents from being
 * handed over again.
 */
#include "application_message_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kvelar {

bool ApplicationMessageFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    // Each step reaches the focus widget first and then, when ignored, each parent in turn.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && watched != focus)
        return false;
    if (!focus && event == delivered_)
        return false;

    const auto* key = static_cast<const QKeyEvent*>(event);
    const Press press { key->key(), static_cast<int>(key->modifiers()), key->timestamp(), nullptr };
    if (type == QEvent::ShortcutOverride) {
        announced_ = press;
        haveAnnounced_ = true;
        QKeyEvent asPress(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
            key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        if (handler_)
            handler_(watched, &asPress);
        return false;
    }

    // The key press matches its query by key, modifiers and timestamp, with event null in both;
    // one differing field hands the press over anew.
    const bool announced = haveAnnounced_ && announced_ == press;
    haveAnnounced_ = false;
    delivered_ = event;
    if (!announced && handler_)
        handler_(watched, event);
    return false;
}

} // namespace kvelar
