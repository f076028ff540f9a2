#pragma once

// The real clock and random source, shared by the window and the terminal program.

#include "platform.h"

#include <random>

namespace kvelar {

// Local time: date "dd.MM.yyyy", time "HH:mm:ss".
class SystemClock final : public Clock {
public:
    std::string date() const override;
    std::string time() const override;
};

// Seeded once from std::random_device. reseed() does nothing: seeding again from the clock, as the
// handlers ask, could make two draws within one clock tick repeat.
class SystemRandom final : public RandomSource {
public:
    SystemRandom();
    void reseed() override { }
    int below(int bound) override;

private:
    std::mt19937_64 engine_;
};

} // namespace kvelar
