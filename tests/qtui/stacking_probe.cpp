// Shows a main window and a secondary window made transient for it, the way the main window opens
// its secondary windows, prints both X window ids and stays up until it is killed.

#include "secondary_window.h"

#include <QApplication>
#include <QWindow>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.resize(500, 300);
    main.show();
    kvelar::SecondaryWindow secondary;
    secondary.setWindowTitle(QStringLiteral("secondary"));
    secondary.resize(200, 100);
    secondary.winId();
    secondary.windowHandle()->setTransientParent(main.windowHandle());
    main.setEnabled(false);
    secondary.show();
    std::printf("%llu %llu\n", static_cast<unsigned long long>(main.winId()),
        static_cast<unsigned long long>(secondary.winId()));
    std::fflush(stdout);
    return app.exec();
}
