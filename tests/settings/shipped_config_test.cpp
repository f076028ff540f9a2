#include "config_rows.h"
#include "settings_list.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace rows = kvelar::config_rows;

TEST(ShippedConfig, HoldsEveryKeyOnItsRowWithItsShippedValue)
{
    const std::string bytes = kvelar::test::shippedConfig();
    ASSERT_FALSE(bytes.empty());

    kvelar::SettingsList list;
    list.loadFromBytes(bytes);
    ASSERT_EQ(list.lines().size(), static_cast<std::size_t>(rows::kRowCount));
    EXPECT_EQ(list.serialise(), bytes) << "every line, the last one included, ends with CR LF";

    // The installed look differs from the designed one in the speakers' lines only: the user's
    // dark blue bold, the bot's dark green, both 10 points, so that who said what shows at a glance.
    const std::map<int, std::string> initial {
        { 2, "Yes" },
        { 3, "Yes" },
        { 7, "12632256" },
        { 8, "12632256" },
        { 9, "12632256" },
        { 12, "0" },
        { 13, "0" },
        { 14, "0" },
        { 15, "9109504" },
        { 16, "25600" },
        { 17, "0" },
        { 19, "MS Sans Serif" },
        { 20, "[fsBold]" },
        { 21, "10" },
        { 23, "MS Sans Serif" },
        { 24, "[]" },
        { 25, "10" },
        { 27, "MS Sans Serif" },
        { 28, "[]" },
        { 29, "8" },
        { 31, "Txt.Dat" },
    };
    for (const auto& row : rows::kAllRows) {
        SCOPED_TRACE(std::string(row.key));
        const std::string& line = list.lines()[static_cast<std::size_t>(row.number - 1)];
        EXPECT_EQ(line, std::string(row.key) + "=" + initial.at(row.number));
        EXPECT_EQ(list.rowValue(row.number), initial.at(row.number));
    }

    // A spare row with a key's name part would catch the writes meant for that key's own row.
    for (std::size_t i = 0; i < list.lines().size(); ++i) {
        const std::string& line = list.lines()[i];
        const bool keyed = std::any_of(rows::kAllRows.begin(), rows::kAllRows.end(),
            [&](const auto& r) { return r.number == static_cast<int>(i + 1); });
        if (!keyed) {
            EXPECT_EQ(line.find('='), std::string::npos) << "spare row " << i + 1 << ": " << line;
        }
    }
}

TEST(ShippedConfig, EveryKeyedWriteLandsOnItsOwnRow)
{
    kvelar::SettingsList list;
    list.loadFromBytes(kvelar::test::shippedConfig());
    for (const auto& row : rows::kAllRows) {
        SCOPED_TRACE(std::string(row.key));
        list.setByKey(row.key, "changed");
        EXPECT_EQ(list.rowValue(row.number), "changed");
    }
    EXPECT_EQ(list.lines().size(), static_cast<std::size_t>(rows::kRowCount));
}
