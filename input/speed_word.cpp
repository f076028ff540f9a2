#include "speed_word.h"

#include "codepage.h"
#include "files.h"

#include <limits>

namespace kvelar::speedword {

bool isSeparator(char c) noexcept
{
    return c == ' ' || c == ',' || c == '.' || c == '!' || c == '?';
}

Lines loadDictionary(std::string_view fileName)
{
    return text::parsePlain(files::readAll(fileName));
}

namespace {

// True when entry begins with prefix, compared after upper-casing.
bool startsWithIgnoringCase(std::string_view entry, std::string_view prefix, int& counter)
{
    if (entry.size() < prefix.size())
        return false;
    for (counter = 0; counter < static_cast<int>(prefix.size()); ++counter) {
        if (cp1251::upper(entry[counter]) != cp1251::upper(prefix[counter]))
            return false;
    }
    return true;
}

int entryCount(const Lines& dictionary)
{
    // A list beyond the range of the index is searched only as far as the index reaches.
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
    return static_cast<int>(dictionary.size() < kMax ? dictionary.size() : kMax);
}

} // namespace

std::optional<std::string> search(const Lines& dictionary, std::string_view line, State& state)
{
    if (line.empty() || isSeparator(line.back())) {
        state.completionIndex = -1;
        return std::nullopt;
    }

    const int n = static_cast<int>(line.size());
    state.wordStart = 0;
    for (int i = n; i >= 1; --i) {
        if (isSeparator(line[i - 1])) {
            state.wordStart = i;
            break;
        }
    }
    state.wordPrefix = std::string(line.substr(state.wordStart));
    const std::size_t prefixLength = state.wordPrefix.size();

    const int count = entryCount(dictionary);
    for (;;) {
        // An index left beyond a shorter, reloaded list ends the search like running out does.
        state.completionIndex = state.completionIndex < count ? state.completionIndex + 1 : count;
        state.completionText.clear();
        if (state.completionIndex >= count) {
            state.completionIndex = -1;
            return std::nullopt;
        }
        const std::string_view entry = dictionary[static_cast<std::size_t>(state.completionIndex)];
        if (startsWithIgnoringCase(entry, state.wordPrefix, state.wordStart)) {
            state.completionText = std::string(entry.substr(prefixLength));
            return std::string(entry);
        }
    }
}

std::optional<std::string> keyDown(const Lines& dictionary, bool speedWordOn, Key key, State& state)
{
    const int count = entryCount(dictionary);
    if (count == 0 || !speedWordOn)
        return std::nullopt;

    if (key == Key::Up)
        state.completionIndex = state.completionIndex - 2;
    else if (key == Key::Down)
        state.completionIndex = state.completionIndex + 1;

    if (state.completionIndex >= count)
        state.completionIndex -= 1;
    // Only a list reloaded shorter can leave the index further out; keep it on the last entry
    // rather than read past the end.
    if (state.completionIndex >= count)
        state.completionIndex = count - 1;
    if (state.completionIndex < 0)
        state.completionIndex = 0;

    return std::string(dictionary[static_cast<std::size_t>(state.completionIndex)]);
}

} // namespace kvelar::speedword
