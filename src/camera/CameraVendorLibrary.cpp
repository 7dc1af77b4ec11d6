/*
 * Looks up a vendor library's path in the client ini, falling back to the executable's directory
 * when there is no ini path or no entry.
 */
#include "camera/CameraVendorLibrary.h"

#include "foundation/ConfigManger.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

QString CameraVendorLibraryPath(const QString &baseName)
{
    const QString fallback = Paths::Combine(Paths::ExecutableDir(), baseName);
    const QString ini = CConfigManger::Instance().GetClientIniPath();
    if (ini.isEmpty())
        return fallback;
    return Profile::GetPrivateProfileString(QStringLiteral("Camera"), baseName, fallback, ini);
}
