// kvelar-config: the settings editor of kvelar. Works on Config.ini in kvelar's working folder.

#include "config_form.h"
#include "launch.h"
#include "translations.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    std::string launchError;
    const auto status = kvelar::launch::start(argc, argv,
        { "kvelar-config", "Edits the settings of kvelar (Config.ini in its working folder).\n" },
        &launchError);
    if (status && launchError.empty())
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvelar-config"));
    if (status) { // started from a menu, nobody reads standard error
        QMessageBox::critical(nullptr, QStringLiteral("kvelar-config"), QString::fromStdString(launchError));
        return *status;
    }
    kvelar::config::installRussianTranslations(app);

    kvelar::config::TForm1 form;
    form.show();
    return QApplication::exec();
}
