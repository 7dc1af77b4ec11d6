/*
 * Finds out whether a session bus can be reached and, if not, names an address that stops the
 * D-Bus library from trying. LookUp gathers the findings, Unreachable judges them without touching
 * the environment, and DisableWhenUnreachable acts on the verdict. The result is kept in the
 * process's environment, where Describe reads it back.
 */
#include "foundation/DesktopBus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStandardPaths>

namespace DesktopBus {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

} // namespace

bool Unreachable(const Lookup &lookup)
{
    return !lookup.addressNamed && !lookup.runtimeBusExists && !lookup.launcherFound;
}

Lookup LookUp(const QStringList &launcherDirs)
{
    Lookup lookup;
    lookup.addressNamed = qEnvironmentVariableIsSet(kAddressVariable);
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The check for empty keeps an unset variable from turning into a test for "/bus" at the root.
    lookup.runtimeBusExists = !runtimeDir.isEmpty()
                              && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
    // Given an empty list, findExecutable would search PATH instead, so no folders has to mean not
    // found.
    lookup.launcherFound = !launcherDirs.isEmpty()
                           && !QStandardPaths::findExecutable(QStringLiteral("dbus-launch"),
                                                              launcherDirs)
                                   .isEmpty();
    return lookup;
}

QStringList LauncherDirs()
{
    QStringList dirs = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    for (const char *dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (!dirs.contains(QLatin1String(dir)))
            dirs.append(QString::fromLatin1(dir));
    }
    return dirs;
}

bool DisableWhenUnreachable()
{
    if (!Unreachable(LookUp(LauncherDirs())))
        return false;
    qputenv(kAddressVariable, QByteArray(kUnreachableAddress));
    return true;
}

const char *Describe()
{
    if (!qEnvironmentVariableIsSet(kAddressVariable))
        return "none named, the runtime folder's bus or one dbus-launch starts";
    if (qgetenv(kAddressVariable) == kUnreachableAddress)
        return "none to reach (none named, none in the runtime folder, no dbus-launch): not used";
    return "named by DBUS_SESSION_BUS_ADDRESS";
}

} // namespace DesktopBus
