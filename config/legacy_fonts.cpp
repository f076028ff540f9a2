#include "legacy_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kvelar::config {

namespace {

using namespace Qt::StringLiterals;

// The faces of the settings' initial values and of the old desktop's dialogs.
const QStringList& legacyFaces()
{
    static const QStringList faces{u"MS Sans Serif"_s, u"MS Shell Dlg"_s, u"MS Shell Dlg 2"_s};
    return faces;
}

QStringList cyrillicSansFaces()
{
    static const QStringList preferred{u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Noto Sans"_s,
                                       u"FreeSans"_s, u"Arial"_s};
    const QStringList have = QFontDatabase::families(QFontDatabase::Cyrillic);
    QStringList found;
    for (const auto& face : preferred) {
        if (have.contains(face, Qt::CaseInsensitive))
            found << face;
    }
    if (found.isEmpty() && !have.isEmpty())
        found << have.first();
    return found;
}

} // namespace

void installFontSubstitutes()
{
    const QStringList all = QFontDatabase::families();
    QStringList substitutes;
    for (const auto& face : legacyFaces()) {
        if (all.contains(face, Qt::CaseInsensitive) || !QFont::substitutes(face).isEmpty())
            continue;
        if (substitutes.isEmpty())
            substitutes = cyrillicSansFaces();
        if (!substitutes.isEmpty())
            QFont::insertSubstitutions(face, substitutes);
    }
}

QFont legacyFont(const QString& face, int pointSize)
{
    installFontSubstitutes();
    QFont font(face, pointSize);
    font.setStyleHint(QFont::SansSerif);
    // The old bitmap face is narrower than any scalable substitute: drawn semi-condensed, the
    // designed captions still fit the controls the window gives them.
    if (!QFontDatabase::families().contains(face, Qt::CaseInsensitive))
        font.setStretch(QFont::SemiCondensed);
    return font;
}

} // namespace kvelar::config
