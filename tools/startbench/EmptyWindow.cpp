// The yardstick of the start-up benchmark: an empty Qt Widgets window of the log-in window's
// size on the same platform and with the same scaling set-up as the client. It runs until the
// benchmark ends it.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(680, 500);
    window.show();
    return app.exec();
}
