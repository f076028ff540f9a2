/*
 * Picks one substitute face once per process and registers it for missing faces, so a stored face
 * name stays on the QFont while drawing falls back to the substitute; legacyFont is the entry
 * point for fonts read from settings.
 */
#include "legacy_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kvelar::qtui {

using namespace Qt::StringLiterals;

QString substituteFace()
{
    // A function-local static, so the font database is queried only on the first call.
    static const QString chosen = [] {
        const QStringList preferred { u"Liberation Sans"_s, u"Arial"_s, u"DejaVu Sans Condensed"_s,
            u"DejaVu Sans"_s, u"Noto Sans"_s, u"FreeSans"_s };
        const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
        for (const QString& name : preferred)
            if (cyrillic.contains(name, Qt::CaseInsensitive))
                return name;
        for (const QString& name : cyrillic)
            if (!QFontDatabase::isFixedPitch(name))
                return name;
        return QString();
    }();
    return chosen;
}

void ensureDrawableFace(const QString& family)
{
    if (family.isEmpty() || QFontDatabase::hasFamily(family) || !QFont::substitutes(family).isEmpty())
        return;
    if (const QString chosen = substituteFace(); !chosen.isEmpty())
        QFont::insertSubstitution(family, chosen);
}

QFont legacyFont(const QString& face, int pointSize)
{
    ensureDrawableFace(face);
    QFont font(face, pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace kvelar::qtui
