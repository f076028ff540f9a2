#pragma once

// Requests from outside to end the program: SIGHUP (a lost terminal), SIGTERM, SIGINT and the
// desktop's logout. Each runs the given exit once, from the event loop: the signal handlers of
// exit_signals make a pipe readable, and a socket notifier on it runs the exit at the loop's next
// turn. The desktop's logout arrives as the application's commit-data
// request, or, without session management, as the end of the event loop.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kvelar {

class ExitRequests : public QObject {
public:
    // Installs the handlers of the three signals for the whole process.
    explicit ExitRequests(std::function<void()> exit, QObject* parent = nullptr);
    ~ExitRequests() override;

private:
    void readSignal();
    void runOnce();

    std::function<void()> exit_;
    QSocketNotifier* notifier_ = nullptr;
    bool ran_ = false;
};

} // namespace kvelar
