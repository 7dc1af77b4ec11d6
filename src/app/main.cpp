#include "app/QVClientApp.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <thread>

namespace {

// The pop-ups place themselves at absolute screen positions: X11 (XWayland on a Wayland
// desktop) unless another platform is asked for.
bool PlatformAsked(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // The program's own display scale is the only scaling.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!PlatformAsked(argc, argv))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // Reading the system's font set-up takes several milliseconds that the log-in window's
    // first text would wait for: it is read on a thread of its own while the application
    // connects to the display.
    std::thread fontSetUp([] { FcInit(); });
    QApplication app(argc, argv);
    fontSetUp.join();
    QApplication::setQuitOnLastWindowClosed(false);

    ZAROdererUve client;
    return client.Run(QApplication::arguments());
}
