#pragma once

// Faces named in Config.ini come from another desktop ("MS Sans Serif" above all). A face this system
// lacks is drawn with a sans-serif face that has Cyrillic glyphs, while the font keeps the name as
// stored, so that what is written back is what was read.

#include <QFont>
#include <QString>

namespace kvelar::config {

// Registers a Cyrillic-capable sans-serif substitute for each of the old desktop faces that the
// system does not have. Safe to call more than once.
void installFontSubstitutes();

// A font with the stored face name and point size, drawn with a substitute when the face is missing.
QFont legacyFont(const QString& face, int pointSize);

} // namespace kvelar::config
