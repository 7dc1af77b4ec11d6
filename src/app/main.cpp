#include "app/QVClientApp.h"
#include "foundation/ConfigManger.h"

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
    // connects to the display. So is the data folder with the settings: its write check makes
    // and removes a folder and a file, which waits for the disk (up to 20 ms on a disk that
    // discards freed blocks at once); and the language table after it (3 million instructions).
    std::thread fontSetUp([] { FcInit(); });
    std::thread settingsAhead([] { CConfigManger::Instance().ReadLanguageAhead(); });
    QApplication app(argc, argv);
    fontSetUp.join();
    settingsAhead.join();
    QApplication::setQuitOnLastWindowClosed(false);

    ZAROdererUve client;
    return client.Run(QApplication::arguments());
}
