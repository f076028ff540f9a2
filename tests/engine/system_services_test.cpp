/*
 * Checks the text formats of the real clock, and checks that the real random source gives varied,
 * in-range draws across reseeds.
 */
#include "system_services.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace kvelar {
namespace {

TEST(SystemClock, FormatsShortDateAndLongTime)
{
    SystemClock clock;
    EXPECT_TRUE(std::regex_match(clock.date(), std::regex(R"(\d\d\.\d\d\.\d{4})"))) << clock.date();
    EXPECT_TRUE(std::regex_match(clock.time(), std::regex(R"(\d\d:\d\d:\d\d)"))) << clock.time();
}

TEST(SystemRandom, ReseedingDoesNotRepeatDrawsAndDrawsStayInRange)
{
    SystemRandom random;
    std::set<int> seen;
    // Even with a reseed before each draw, more than 60 of the 64 draws must differ.
    for (int i = 0; i < 64; ++i) {
        random.reseed();
        const int v = random.below(1'000'000'000);
        ASSERT_GE(v, 0);
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 60u);
    std::set<int> small;
    for (int i = 0; i < 600; ++i) {
        // between includes both ends, so 600 draws from 1 to 6 are expected to hit all six values.
        const int v = random.between(1, 6);
        ASSERT_TRUE(v >= 1 && v <= 6);
        small.insert(v);
    }
    EXPECT_EQ(small.size(), 6u);
    // below(1) can only give 0.
    EXPECT_EQ(random.below(1), 0);
}

} // namespace
} // namespace kvelar
