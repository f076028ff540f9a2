/*
 * Builds each PlatformError message by joining fixed English text around the caller's value.
 * RepeatedErrors keeps the last reported message per step, so a step that keeps failing the same
 * way is reported once until it succeeds or its message changes.
 */
#include "errors.h"

#include <string>

namespace kvelar {
namespace {

// Built with append rather than operator+, which draws a false -Wrestrict from g++ 12 in
// optimised builds.
std::string message(std::string_view before, std::string_view value, std::string_view after = {})
{
    std::string text;
    // Reserving the full length first means the three appends allocate at most once.
    text.reserve(before.size() + value.size() + after.size());
    text.append(before).append(value).append(after);
    return text;
}

} // namespace

PlatformError PlatformError::cannotOpen(std::string_view fileName)
{
    return PlatformError(message("Cannot open file ", fileName));
}

PlatformError PlatformError::cannotCreate(std::string_view fileName)
{
    return PlatformError(message("Cannot create file ", fileName));
}

PlatformError PlatformError::cannotOpen(std::string_view fileName, std::string_view reason)
{
    // The reason goes after the helper's text, which already ends in ": ". For example,
    // ("Base\\Words.Dat", "denied") gives "Cannot open file Base\\Words.Dat: denied".
    return PlatformError(message("Cannot open file ", fileName, ": ").append(reason));
}

PlatformError PlatformError::cannotCreate(std::string_view fileName, std::string_view reason)
{
    return PlatformError(message("Cannot create file ", fileName, ": ").append(reason));
}

PlatformError PlatformError::cannotLock(std::string_view fileName)
{
    return PlatformError(message("Cannot lock file ", fileName, ": another program is changing the base"));
}

PlatformError PlatformError::notAnInteger(std::string_view value)
{
    return PlatformError(message("'", value, "' is not a valid integer value"));
}

PlatformError PlatformError::listIndex(long index)
{
    return PlatformError(message("List index out of bounds (", std::to_string(index), ")"));
}

bool RepeatedErrors::firstTime(std::string_view step, std::string_view message)
{
    // The std::less<> comparator lets a string_view search the map without building a std::string.
    auto it = last_.find(step);
    if (it == last_.end()) {
        last_.emplace(std::string(step), std::string(message));
        return true;
    }
    // Trace for one step: A gives true, A gives false, B gives true, A gives true.
    if (it->second == message)
        return false;
    it->second = message;
    return true;
}

void RepeatedErrors::succeeded(std::string_view step)
{
    // Erasing the entry makes the next failure of the step report again, even with the same
    // message. An unknown step changes nothing.
    if (auto it = last_.find(step); it != last_.end())
        last_.erase(it);
}

} // namespace kvelar
