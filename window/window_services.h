#pragma once

// The real clock and random source of the window: the local time in the Russian short date and
// long time formats, and a generator seeded well once.

#include "platform.h"

#include <random>

namespace kvelar {

class LocalClock : public Clock {
public:
    std::string date() const override;
    std::string time() const override;
};

class SeededRandom : public RandomSource {
public:
    SeededRandom();
    // Seeding again from the clock could repeat a sequence; one good seed serves the whole run.
    void reseed() override {}
    int below(int bound) override;

private:
    std::mt19937 engine_;
};

} // namespace kvelar
