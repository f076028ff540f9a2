#pragma once

// The platform's error reports. The handlers of the program do not catch these themselves: the
// front end (window or terminal) wraps every handler, shows the message and the handler stops at
// the failing step, as the platform's default error handling would.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvelar {

// what() is the message text in Windows-1251, ready to be converted and shown.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    static PlatformError cannotOpen(std::string_view fileName); // "Cannot open file %s"
    static PlatformError cannotCreate(std::string_view fileName); // "Cannot create file %s"
    // The same messages with the reason after a colon ("Cannot open file %s: %s").
    static PlatformError cannotOpen(std::string_view fileName, std::string_view reason);
    static PlatformError cannotCreate(std::string_view fileName, std::string_view reason);
    static PlatformError notAnInteger(std::string_view value); // "'%s' is not a valid integer value"
    static PlatformError listIndex(long index); // "List index out of bounds (%d)"
    // Another program sharing the working folder kept the base locked too long (BaseLock).
    static PlatformError cannotLock(std::string_view fileName);
};

// The front ends' rule for a step that runs again and again (a timer): a failure is reported the
// first time, and the same message again only after the step has once succeeded or failed
// differently, so that a missing file does not raise a message at every tick.
class RepeatedErrors {
public:
    // True when this failure of the step is to be reported.
    bool firstTime(std::string_view step, std::string_view message);
    void succeeded(std::string_view step);

private:
    std::map<std::string, std::string, std::less<>> last_;
};

} // namespace kvelar
