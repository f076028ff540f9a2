#pragma once

// The program's texts are Windows-1251 bytes; Qt's are Unicode. Every crossing between the two goes
// through these two functions.

#include <QString>
#include <string>
#include <string_view>

namespace kvelar::qtui {

// 1251 -> QString. Every byte has a meaning (the unassigned 0x98 becomes U+FFFD).
QString fromCp1251(std::string_view text);

// QString -> 1251. A character 1251 cannot hold becomes '?' and *ok is set to false when given; a
// field guarded by Cp1251Validator never holds one, so its text converts exactly.
std::string toCp1251(const QString& text, bool* ok = nullptr);

} // namespace kvelar::qtui
