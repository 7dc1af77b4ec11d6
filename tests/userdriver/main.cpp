#include "UserDriver.h"

#include "app/QVClientApp.h"

#include <QApplication>

// One client as the program runs it (the same application object and command line), with a
// driver that gives it a user's input as a test asks on standard input.
int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    UserDriver driver;
    ZAROdererUve client;
    return client.Run(QApplication::arguments());
}
