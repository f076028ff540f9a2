/*
 * Turns the text forms of Config.ini values into program values and back. readStyleText matches a
 * style text against the four known texts after 1251 upper-casing. styleText picks the text to
 * write from the bold and italic flags. The two switch readers decide the Yes/No rows.
 */
#include "config_values.h"

#include "codepage.h"
#include "config_rows.h"

#include <array>
#include <utility>

namespace kvelar::config_values {

std::optional<FontStyle> readStyleText(std::string_view value)
{
    static constexpr std::array<std::pair<std::string_view, FontStyle>, 4> order { {
        { config_rows::kStyleRegular, FontStyle::Regular },
        { config_rows::kStyleItalic, FontStyle::Italic },
        { config_rows::kStyleBold, FontStyle::Bold },
        { config_rows::kStyleBoldItalic, FontStyle::BoldItalic },
    } };
    const std::string upper = cp1251::upper(value);
    for (const auto& [text, style] : order) {
        if (upper == cp1251::upper(text))
            return style;
    }
    return std::nullopt;
}

std::string_view styleText(bool bold, bool italic)
{
    if (bold && italic)
        return config_rows::kStyleBoldItalic;
    if (bold)
        return config_rows::kStyleBold;
    if (italic)
        return config_rows::kStyleItalic;
    return config_rows::kStyleRegular;
}

bool switchTicked(std::string_view value)
{
    return cp1251::upper(value) == "YES";
}

bool startEffectRuns(std::string_view value)
{
    // The two readers differ on any other text: "" or "maybe" leaves a switch unticked but lets
    // the start effect run.
    return cp1251::upper(value) != "NO";
}

} // namespace kvelar::config_values
