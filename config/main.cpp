// kvelar-config: the settings editor of kvelar. Works on Config.ini in the current folder.

#include "config_form.h"
#include "translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvelar-config"));
    kvelar::config::installRussianTranslations(app);

    kvelar::config::TForm1 form;
    form.show();
    return QApplication::exec();
}
