#pragma once

// Colours as Config.ini stores them: one integer, red + 256 * green + 65536 * blue. A negative value
// names a system colour (high bit set, its index in the low byte).

#include <QColor>

namespace kvelar::qtui {

// The colour of a stored value; a system colour is taken from the application's palette.
QColor colourFromValue(int value);

// The value stored for a colour (any colour model; alpha is dropped).
int colourValue(const QColor& colour);

} // namespace kvelar::qtui
