/*
 * Supplies the window's clock as formatted local date and time strings, and a random source seeded
 * once from four random_device draws plus the millisecond clock.
 */
#include "window_services.h"

#include <QDateTime>

namespace kvelar {

std::string LocalClock::date() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

std::string LocalClock::time() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

SeededRandom::SeededRandom()
{
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(),
                       static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch())};
    engine_.seed(seed);
}

int SeededRandom::below(int bound)
{
    // A bound of 1 or less gives 0, so the distribution never gets an empty range.
    if (bound <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(engine_);
}

} // namespace kvelar
