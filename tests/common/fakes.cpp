/*
 * Implements the scripted random source and the recording dialogue host: below() checks the
 * per-bound answer first, then the queued script, then the exhausted rule, logging every bound it
 * is asked for, while the host stores shown lines and notices converted from 1251 to UTF-8 for
 * readable failures.
 */
#include "fakes.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace kvelar::test {

int ScriptedRandom::below(int bound)
{
    bounds.push_back(bound);
    if (auto it = byBound.find(bound); it != byBound.end())
        return it->second;
    if (script.empty())
        return whenEmpty == WhenEmpty::Lowest ? 0 : bound - 1;
    const int v = script.front();
    script.pop_front();
    // An out-of-range scripted value fails the test but still returns 0, so the run continues on a
    // valid draw.
    if (v < 0 || v >= bound) {
        ADD_FAILURE() << "scripted draw " << v << " is outside [0, " << bound << ")";
        return 0;
    }
    return v;
}

void RecordingHost::showLine(Speaker speaker, const std::string& text)
{
    shown.push_back({ speaker, u(text) });
}

void RecordingHost::removeLastShownLine()
{
    if (!shown.empty())
        shown.pop_back();
}

void RecordingHost::notice(const std::string& text)
{
    notices.push_back(u(text));
}

bool RecordingHost::enabled(TimerId t) const
{
    auto it = timers.find(t);
    return it != timers.end() && it->second;
}

std::vector<std::string> RecordingHost::botLines() const
{
    std::vector<std::string> out;
    for (const auto& s : shown)
        if (s.speaker == Speaker::Bot)
            out.push_back(s.text);
    return out;
}

} // namespace kvelar::test
