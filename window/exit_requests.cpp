/*
 * Turns the exit signals, the session's commit request and the event loop's end into a single call
 * of exit_, guarded by ran_.
 */
#include "exit_requests.h"

#include "exit_signals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <unistd.h>

namespace kvelar {

ExitRequests::ExitRequests(std::function<void()> exit, QObject* parent)
    : QObject(parent)
    , exit_(std::move(exit))
{
    // With a negative descriptor no notifier is made, so only the application's requests can run
    // the exit.
    const int fd = exit_signals::install();
    if (fd >= 0) {
        notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignal(); });
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { runOnce(); });
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { runOnce(); });
    }
}

ExitRequests::~ExitRequests() = default;

void ExitRequests::readSignal()
{
    // Once is enough: the notifier is done with.
    notifier_->setEnabled(false);
    runOnce();
}

void ExitRequests::runOnce()
{
    // A logout can bring both a commit request and the end of the loop, so later calls return
    // here.
    if (ran_)
        return;
    ran_ = true;
    if (exit_)
        exit_();
}

} // namespace kvelar
