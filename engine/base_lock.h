#pragma once

// The lock that serialises changes to the knowledge base between programs sharing one working
// folder (the window, kvelar-chat, several of either). Each learning step loads a file, changes
// it and saves it whole; two programs doing that at once would each save what they loaded and drop
// what the other had added. Whoever holds the lock is the only one between load and save.
//
// The lock is an advisory flock() on "Base/kvelar.lock". The kernel drops it when its holder ends
// in any way (a crash or kill -9 included), so a dead holder blocks no one. Inside one process it
// is re-entrant: a step that holds it may call another step that takes it.

#include <chrono>
#include <string>

namespace kvelar {

class BaseLock {
public:
    // How long a program waits for another one's learning step before it gives up and reports.
    static constexpr std::chrono::milliseconds kDefaultWait { 5000 };

    // The lock file, as the program spells file names.
    static constexpr const char* kFileName = "Base\\kvelar.lock";

    // Takes the lock, waiting at most `wait` for another program to release it. Throws
    // PlatformError ("Cannot lock file Base\kvelar.lock: ...") when it is still held after that;
    // nothing is then loaded or saved by the caller. When the lock file can neither be created nor
    // opened (a read-only base), no lock is needed: nothing can be saved there either, and every
    // save reports its own failure.
    explicit BaseLock(std::chrono::milliseconds wait = defaultWait());
    ~BaseLock();
    BaseLock(const BaseLock&) = delete;
    BaseLock& operator=(const BaseLock&) = delete;

    // The wait used by the engine's steps; tests shorten it.
    static std::chrono::milliseconds defaultWait() noexcept;
    static void setDefaultWait(std::chrono::milliseconds wait) noexcept;
};

} // namespace kvelar
