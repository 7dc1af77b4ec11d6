#include "ClientDriver.h"

#include "app/QVClientApp.h"

#include <QApplication>

// One client as the program runs it (the same application object and command line), with a
// driver that a test steers through standard input and reads through standard output.
int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    ClientDriver driver;
    ZAROdererUve client;
    return client.Run(QApplication::arguments());
}
