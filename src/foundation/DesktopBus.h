#pragma once

#include <QStringList>

// The desktop bus (D-Bus's session bus), as the start finds it before anything connects to it.
// Qt's accessibility, the tray and the key store connect to it. With no address named, the
// D-Bus library takes the runtime folder's bus and, when there is none, forks the process to
// run dbus-launch, which starts a bus for the display. That fork copies the process's page
// tables and holds the C library's allocator meanwhile, and every page written after it faults
// once more: the log-in window waited up to 2.5 ms for it, on machines where dbus-launch is not
// even installed and the attempt can only fail.
namespace DesktopBus {

// Where the D-Bus library would look for the bus.
struct Lookup
{
    bool addressNamed = false;     // DBUS_SESSION_BUS_ADDRESS is set
    bool runtimeBusExists = false; // $XDG_RUNTIME_DIR/bus is there
    bool launcherFound = false;    // dbus-launch, which starts a bus when there is none
};

// The address named when no bus can be reached; the D-Bus library refuses it at once.
inline constexpr char kUnreachableAddress[] = "disabled:";

// True when no bus can be reached: none named, none in the runtime folder, no launcher.
bool Unreachable(const Lookup &lookup);

// Looks at the environment; dbus-launch is looked for in `launcherDirs`.
Lookup LookUp(const QStringList &launcherDirs);

// The folders of PATH and the system's own, where the D-Bus library's dbus-launch lies.
QStringList LauncherDirs();

// Names kUnreachableAddress when no bus can be reached, so that nothing forks for it. Returns
// true when it did. Called at the top of main(), before any thread is started.
bool DisableWhenUnreachable();

// For the log: how the bus is reached.
const char *Describe();

} // namespace DesktopBus
