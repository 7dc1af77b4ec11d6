#include "app/QVClientApp.h"
#include "foundation/AheadWork.h"
#include "foundation/ConfigManger.h"
#include "foundation/CrashHandler.h"
#include "foundation/DesktopBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLibrary>
#include <QLibraryInfo>

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

// The threads that the start-up's work ahead runs on (the fonts, the settings, the libraries,
// the media devices, the pictures and icons), started before anything loads a library.
constexpr int kAheadThreads = 6;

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

// Loads Qt's X11 platform plugin (and the X libraries it brings) before the start-up's threads
// run, when that is the platform: QApplication then finds it loaded. Loaded while they ran, it
// took QApplication about 2 ms longer (the dynamic loader and the kernel's address-space lock
// taken in turns with them). A plugin Qt finds elsewhere is loaded by Qt as before.
void LoadPlatformPluginAhead()
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        return;
    QLibrary plugin(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                    + QStringLiteral("/platforms/libqxcb.so"));
    plugin.load();
}

} // namespace

int main(int argc, char *argv[])
{
    // Every thread gets its own alternate signal stack, those made before the crash handler is
    // installed too (the start-up pool below): a stack overflow on any of them is reported.
    CrashHandler::GuardThreads();
    // The program's own display scale is the only scaling.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!PlatformAsked(argc, argv))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Before any thread is started: it may name the desktop bus's address.
    DesktopBus::DisableWhenUnreachable();
    LoadPlatformPluginAhead();

    // Reading the system's font set-up takes several milliseconds that the log-in window's
    // first text would wait for: it is read beside the UI thread while the application
    // connects to the display. So is the data folder with the settings: its write check makes
    // and removes a folder and a file, which waits for the disk (up to 20 ms on a disk that
    // discards freed blocks at once); and the language table after it (3 million instructions).
    AheadWork::StartThreads(kAheadThreads);
    AheadWork fontSetUp([] { FcInit(); });
    AheadWork settingsAhead([] { CConfigManger::Instance().ReadLanguageAhead(); });
    QApplication app(argc, argv);
    // The log-in window's first edit box asks Qt's accessibility whether a screen reader is
    // listening, and Qt asks the desktop bus; connecting to it (or finding there is none, which
    // the D-Bus library learns by trying to start one) took 4 to 7 ms that the window waited
    // for. The connection is opened meanwhile: Qt's accessibility then finds it open.
    AheadWork desktopBus([] { QDBusConnection::sessionBus(); });
    fontSetUp.Wait();
    settingsAhead.Wait();
    QApplication::setQuitOnLastWindowClosed(false);

    ZAROdererUve client;
    return client.Run(QApplication::arguments());
}
