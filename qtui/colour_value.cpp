/*
 * Converts between QColor and the stored integer: a non-negative value unpacks byte by byte into
 * red, green and blue, a negative one maps its low byte to a palette role, and colourValue packs
 * the RGB form back.
 */
#include "colour_value.h"

#include <QGuiApplication>
#include <QPalette>

namespace kvelar::qtui {

QColor colourFromValue(int value)
{
    if (value < 0) {
        // The nearest palette role of each system colour the settings use.
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5:
            return palette.color(QPalette::Base); // window
        case 8:
            return palette.color(QPalette::Text); // window text
        case 15:
            return palette.color(QPalette::Button); // button face
        case 18:
            return palette.color(QPalette::ButtonText); // button text
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // Example: 33023 (0x80FF) gives red 255, green 128, blue 0; bits above the third byte are
    // ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colourValue(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

} // namespace kvelar::qtui
