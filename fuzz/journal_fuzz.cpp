// Any bytes as a line of the learning journal: the JSON reader never crashes or hangs, and what it
// reads is written back in a form that reads the same.

#include "json_line.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = kvelar::json::parse(bytes);
    if (!value)
        return 0;
    const std::string text = kvelar::json::write(*value);
    if (text.find('\n') != std::string::npos)
        std::abort();
    const auto again = kvelar::json::parse(text);
    if (!again || kvelar::json::write(*again) != text)
        std::abort();
    return 0;
}
