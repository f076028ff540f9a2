#pragma once

// Faces named in Config.ini and in the designed look come from another desktop ("MS Sans Serif"
// above all). A face this system lacks is drawn with one substitute, the same in both programs,
// while the font keeps the name as stored, so that what is written back is what was read.
//
// The substitute is the first of these that has Cyrillic glyphs: Liberation Sans, Arial, DejaVu Sans
// Condensed, DejaVu Sans, Noto Sans, FreeSans; failing all, the first proportional Cyrillic face.
// Narrow faces come first because the old face is a narrow one and the controls and status panels
// were sized for it: Liberation Sans keeps Arial's widths, the nearest to it of the common faces;
// DejaVu Sans Condensed is the narrow form of the face most systems have. Each of them has a bold
// and an italic style, so the style sets stored for the old face can be drawn.

#include <QFont>
#include <QString>

namespace kvelar::qtui {

// The substitute drawn for a missing face (empty when the system has no Cyrillic face at all).
QString substituteFace();

// Registers the substitute for family when the system lacks that face and nothing substitutes it
// yet. Safe to call more than once.
void ensureDrawableFace(const QString& family);

// A font with the stored face name and point size, drawn with the substitute when the face is
// missing.
QFont legacyFont(const QString& face, int pointSize);

} // namespace kvelar::qtui
