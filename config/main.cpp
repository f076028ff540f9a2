// kvelar-config: the settings editor of kvelar. Works on Config.ini in the current folder.

#include "config_form.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    using namespace Qt::StringLiterals;
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"kvelar-config"_s);

    // The standard dialogs (colour, font, message box) speak Russian like the rest of the window.
    QTranslator qtbase;
    if (qtbase.load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtbase);

    kvelar::config::TForm1 form;
    form.show();
    return QApplication::exec();
}
