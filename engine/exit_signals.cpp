/*
 * A signal handler records the first exit signal and writes one byte into a non-blocking pipe.
 * install() gives the pipe's read end to the program's loop, and received() reads the recorded
 * signal afterwards.
 */
#include "exit_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kvelar::exit_signals {
namespace {

volatile std::sig_atomic_t gReceived = 0;
int gPipe[2] = { -1, -1 };

extern "C" void onExitSignal(int signal)
{
    // The handler's write() may change errno under the interrupted code, so errno is saved here
    // and restored afterwards.
    const int savedErrno = errno;
    if (gReceived == 0)
        gReceived = signal;
    const char byte = 1;
    (void)!::write(gPipe[1], &byte, 1); // non-blocking: a full pipe is readable already
    errno = savedErrno;
}

} // namespace

int install() noexcept
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            gPipe[0] = gPipe[1] = -1;
            return;
        }
        struct sigaction action { };
        action.sa_handler = onExitSignal;
        sigemptyset(&action.sa_mask);
        // With SA_RESTART, system calls that the signal interrupts resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        for (const int signal : { SIGHUP, SIGTERM, SIGINT })
            ::sigaction(signal, &action, nullptr);
    });
    return gPipe[0];
}

int received() noexcept
{
    return gReceived;
}

} // namespace kvelar::exit_signals
