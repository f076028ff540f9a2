#include "base_lock.h"

#include "errors.h"
#include "files.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace kvelar {
namespace {

std::atomic<long long> gWaitMs { BaseLock::kDefaultWait.count() };

// The lock as this process holds it: threads of the process queue on the mutex, the outermost
// holder owns the descriptor that carries the flock().
std::recursive_timed_mutex gThreads;
int gDepth = 0;
int gFd = -1;

// Opens (creating it if need be) the lock file. -1 when that is impossible.
int openLockFile()
{
    const auto path = files::resolve(BaseLock::kFileName);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) // an existing lock file in a folder we may not write: flock() needs no write access
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    return fd;
}

// flock(LOCK_EX) with a deadline. flock() itself cannot time out, so when the lock is busy a helper
// thread waits in it; if the deadline passes first the helper is abandoned and releases the lock
// (closes its descriptor) as soon as it gets it. Waiting in the kernel rather than polling keeps
// the lock fair enough: a waiter is woken the moment the holder lets go.
bool lockBefore(int fd, std::chrono::steady_clock::time_point deadline)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK && errno != EINTR)
        return false;

    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        enum { Waiting, Locked, Failed, Abandoned } state = Waiting;
    };
    const auto wait = std::make_shared<Wait>();
    const int helperFd = ::dup(fd); // the helper's own descriptor of the same open file
    if (helperFd < 0)
        return false;
    std::thread([wait, helperFd] {
        int r;
        do
            r = ::flock(helperFd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        std::lock_guard lock(wait->mutex);
        if (r == 0 && wait->state == Wait::Waiting) {
            wait->state = Wait::Locked;
        } else if (wait->state == Wait::Waiting) {
            wait->state = Wait::Failed;
        }
        // The lock belongs to the open file, which fd shares: when abandoned it is released here.
        if (wait->state == Wait::Abandoned)
            (void)::flock(helperFd, LOCK_UN);
        ::close(helperFd);
        wait->done.notify_all();
    }).detach();

    std::unique_lock lock(wait->mutex);
    wait->done.wait_until(lock, deadline, [&] { return wait->state != Wait::Waiting; });
    if (wait->state == Wait::Locked)
        return true;
    wait->state = Wait::Abandoned;
    return false;
}

} // namespace

std::chrono::milliseconds BaseLock::defaultWait() noexcept
{
    return std::chrono::milliseconds(gWaitMs.load());
}

void BaseLock::setDefaultWait(std::chrono::milliseconds wait) noexcept
{
    gWaitMs.store(wait.count());
}

BaseLock::BaseLock(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    if (!gThreads.try_lock_until(deadline))
        throw PlatformError::cannotLock(kFileName);
    if (gDepth == 0) {
        const int fd = openLockFile();
        if (fd >= 0 && !lockBefore(fd, deadline)) {
            ::close(fd);
            gThreads.unlock();
            throw PlatformError::cannotLock(kFileName);
        }
        gFd = fd;
    }
    ++gDepth;
}

BaseLock::~BaseLock()
{
    if (--gDepth == 0 && gFd >= 0) {
        (void)::flock(gFd, LOCK_UN);
        ::close(gFd);
        gFd = -1;
    }
    gThreads.unlock();
}

} // namespace kvelar
