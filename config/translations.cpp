/*
 * Loads Qt's Russian qtbase translation into the application, which owns the translator; a failed
 * load deletes it and returns false.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kvelar::config {

bool installRussianTranslations(QCoreApplication& app)
{
    using namespace Qt::StringLiterals;
    auto* qtbase = new QTranslator(&app);
    if (!qtbase->load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtbase;
        return false;
    }
    return QCoreApplication::installTranslator(qtbase);
}

} // namespace kvelar::config
