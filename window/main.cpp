// kvelar: the chat bot window. The entry creates the main window (whose creation step loads the base
// and the settings), then the three secondary windows hidden, and runs the event loop.

#include "about_box.h"
#include "exit_requests.h"
#include "feed_dialog.h"
#include "files.h"
#include "input_aids.h"
#include "launch.h"
#include "main_window.h"
#include "on_screen_keyboard.h"
#include "poll_pacer.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <memory>

int main(int argc, char** argv)
{
    std::string launchError;
    const auto status = kvelar::launch::start(argc, argv,
        { "kvelar", "Opens the chat bot's window on the knowledge base of the working folder.\n" },
        &launchError);
    if (status && launchError.empty())
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvelar"));
    if (status) { // started from a menu, nobody reads standard error
        QMessageBox::critical(nullptr, QStringLiteral("kvelar"), QString::fromStdString(launchError));
        return *status;
    }

    // The standard dialogs (colours, fonts, message boxes) speak Russian like the window.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtbase);

    // Temporary files of saves killed before their rename go first.
    kvelar::files::removeAbandonedSaves("Base");
    kvelar::files::removeAbandonedSaves(".");

    kvelar::TForm1 form;

    // Secondary windows are top-level (no parent), so that disabling the main window leaves them
    // enabled; they are destroyed before the main window.
    auto feedDialog = std::make_unique<kvelar::TForm2>(form.ConfigFile);
    form.Form2 = feedDialog.get();
    form.attachSecondary(form.Form2);

    auto aboutBox = std::make_unique<kvelar::TForm3>();
    form.Form3 = aboutBox.get();
    form.attachSecondary(form.Form3);
    form.runGuarded([&] { aboutBox->FormCreate(); });

    auto keyboard = form.aids().createForm4();
    form.Form4 = keyboard.get();
    form.attachSecondary(form.Form4);
    // The keyboard's poll runs from its creation on; idle, it goes at the main window's idle pace.
    form.pacer().addTimer(keyboard->T1);

    QObject::connect(&form, &kvelar::TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // SIGHUP, SIGTERM, SIGINT and the desktop's logout end the program through the exit sequence.
    kvelar::ExitRequests exitRequests([&form] { form.endFromOutside(); });
    form.show();
    return QApplication::exec();
}
