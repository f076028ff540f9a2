// Fuzzes the settings loader (any bytes as Config.ini), then row reads, a keyed write and the
// save/reload round trip on what was loaded.

#include "codepage.h"
#include "errors.h"
#include "settings_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool holdsLineBreak(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kvelar::SettingsList list;
    list.loadFromBytes(bytes);

    for (const auto& line : list.lines())
        check(!holdsLineBreak(line));

    const int count = static_cast<int>(list.lines().size());
    for (int n = 1; n <= count + 1; ++n) {
        try {
            const std::string value = list.rowValue(n);
            check(n <= count || count == 0);
            if (n <= count) {
                const std::string& line = list.lines()[static_cast<std::size_t>(n - 1)];
                check(line.size() >= value.size()
                    && line.compare(line.size() - value.size(), value.size(), value) == 0);
            }
        } catch (const kvelar::PlatformError&) {
            check(n > count && count > 0);
        }
        if (n > 64)
            break;
    }

    // What is saved reads back line for line, unless the 1251 bytes happen to be valid UTF-8 text,
    // which the loader then takes for a Linux editor's file (the one accepted ambiguity).
    const std::string saved = list.serialise();
    if (!kvelar::cp1251::looksLikeUtf8Text(saved)) {
        kvelar::SettingsList again;
        again.loadFromBytes(saved);
        check(again.lines() == list.lines());
    }

    // A keyed write, with key and value cut from the input: the key's line holds the value after.
    const std::size_t cut = size / 2;
    std::string key(bytes.substr(0, std::min<std::size_t>(cut, 40)));
    if (const auto eq = key.find('='); eq != std::string::npos)
        key.resize(eq);
    const std::string_view value = bytes.substr(cut);
    list.setByKey(key, value);
    check(static_cast<int>(list.lines().size()) - count <= 1);
    for (const auto& line : list.lines())
        check(!holdsLineBreak(line));
    kvelar::SettingsList reloaded;
    reloaded.loadFromBytes(list.serialise());
    if (!kvelar::cp1251::looksLikeUtf8Text(list.serialise()))
        check(reloaded.lines() == list.lines());

    try {
        const int v = kvelar::toInteger(bytes.substr(0, std::min<std::size_t>(size, 24)));
        check(kvelar::toInteger(std::to_string(v)) == v);
    } catch (const kvelar::PlatformError&) {
    }
    return 0;
}
