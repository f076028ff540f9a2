#include "lines.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace kvelar;

namespace {

std::vector<std::string> model(const Lines& lines)
{
    return lines.strings();
}

} // namespace

// Every change, on a list and on copies that share its characters, against a vector of strings
// doing the same: lines cross block ends (some are longer than a block), copies keep adding to the
// block they share, and a list adds views of itself.
TEST(Lines, BehavesAsAVectorOfStringsWhileCopiesShareTheirText)
{
    std::mt19937 random(7);
    const auto text = [&](std::size_t n) {
        std::string s(n, ' ');
        for (char& c : s)
            c = static_cast<char>('a' + random() % 26);
        return s;
    };
    Lines a { "one", "", "three" };
    std::vector<std::string> ma { "one", "", "three" };
    Lines b = a;
    std::vector<std::string> mb = ma;
    for (int step = 0; step < 3000; ++step) {
        const bool first = random() % 2 == 0;
        Lines& l = first ? a : b;
        std::vector<std::string>& m = first ? ma : mb;
        const std::size_t length = random() % 50 == 0 ? 3000 + random() % 6000 : random() % 40;
        const std::size_t at = m.empty() ? 0 : random() % m.size();
        switch (random() % 7) {
        case 0:
        case 1: {
            const std::string s = text(length);
            l.push_back(s);
            m.push_back(s);
            break;
        }
        case 2:
            if (!m.empty()) {
                const std::string s = text(length);
                l.set(at, s);
                m[at] = s;
            }
            break;
        case 3: {
            const std::string s = text(length);
            l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), s);
            m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), s);
            break;
        }
        case 4:
            if (!m.empty()) {
                l.erase(l.begin() + static_cast<std::ptrdiff_t>(at));
                m.erase(m.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        case 5: {
            // Views of another list (or of itself), as learning builds a base from the old one.
            const Lines& from = random() % 2 == 0 ? a : b;
            const std::vector<std::string> mf = model(from);
            const std::size_t begin = mf.empty() ? 0 : random() % mf.size();
            const std::size_t end = std::min(mf.size(), begin + random() % 5);
            l.insert(at, from, begin, end);
            m.insert(m.begin() + static_cast<std::ptrdiff_t>(at),
                mf.begin() + static_cast<std::ptrdiff_t>(begin),
                mf.begin() + static_cast<std::ptrdiff_t>(end));
            break;
        }
        case 6:
            if (random() % 20 == 0) {
                // A fresh copy that goes on sharing the blocks.
                (first ? b : a) = l;
                (first ? mb : ma) = m;
            }
            break;
        }
        ASSERT_EQ(model(a), ma) << "step " << step;
        ASSERT_EQ(model(b), mb) << "step " << step;
    }
    EXPECT_EQ(Lines(ma), a);
    EXPECT_EQ((Lines { "x", "y" }), (Lines(std::vector<std::string> { "x", "y" })));
    EXPECT_EQ(Lines(3, "z"), (Lines { "z", "z", "z" }));
}

// Copies of one list in two threads add to the block they share at the same time: each keeps its
// own lines (run under the sanitizers, this also shows that no byte is written twice).
TEST(Lines, CopiesAddingInTwoThreadsKeepTheirOwnLines)
{
    Lines base { "shared" };
    Lines left = base;
    Lines right = base;
    const auto fill = [](Lines& l, char c) {
        for (int i = 0; i < 20000; ++i)
            l.push_back(std::string(static_cast<std::size_t>(1 + i % 70), c));
    };
    std::thread t1(fill, std::ref(left), 'L');
    std::thread t2(fill, std::ref(right), 'R');
    t1.join();
    t2.join();
    ASSERT_EQ(left.size(), 20001u);
    ASSERT_EQ(right.size(), 20001u);
    for (std::size_t i = 1; i < left.size(); ++i) {
        ASSERT_EQ(left[i], std::string(1 + (i - 1) % 70, 'L')) << i;
        ASSERT_EQ(right[i], std::string(1 + (i - 1) % 70, 'R')) << i;
    }
    EXPECT_EQ(base, (Lines { "shared" }));
}
