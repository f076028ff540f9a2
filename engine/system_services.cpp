/*
 * Formats the local date and time with strftime, and draws uniform integers from a 64-bit Mersenne
 * Twister seeded once at construction with eight random_device values.
 */
#include "system_services.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace kvelar {

namespace {

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // localtime_r writes into our own struct rather than a shared static one.
    localtime_r(&now, &local);
    return local;
}

std::string format(const char* pattern, const std::tm& tm)
{
    std::array<char, 32> buffer {};
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), pattern, &tm);
    return std::string(buffer.data(), n);
}

} // namespace

std::string SystemClock::date() const
{
    return format("%d.%m.%Y", localNow());
}
std::string SystemClock::time() const
{
    return format("%H:%M:%S", localNow());
}

SystemRandom::SystemRandom()
{
    std::random_device device;
    std::seed_seq seed { device(), device(), device(), device(), device(), device(), device(), device() };
    engine_.seed(seed);
}

int SystemRandom::below(int bound)
{
    // Any bound of 1 or less gives 0; for example, bound 6 yields 0 to 5.
    if (bound <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(engine_);
}

} // namespace kvelar
