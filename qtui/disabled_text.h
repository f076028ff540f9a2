#pragma once

// A disabled control shows greyed text, whatever colour its enabled text has: the grey of a
// classic desktop's disabled captions, which reads on the program's silver and on white.

#include <QColor>
#include <QPalette>

namespace kvelar {

inline const QColor kDisabledTextColour(128, 128, 128);

// Sets the text roles of the disabled group to the grey.
inline void greyDisabledText(QPalette& palette)
{
    for (QPalette::ColorRole role : { QPalette::ButtonText, QPalette::WindowText, QPalette::Text })
        palette.setColor(QPalette::Disabled, role, kDisabledTextColour);
}

} // namespace kvelar
