/*
 * Turns a COM port number into a device path; the short form supplies the client's INI path to the
 * other, which does the lookup.
 */
#include "camera/SerialPortDevice.h"

#include "foundation/ConfigManger.h"
#include "platform/Profile.h"

QString SerialPortDevice(unsigned portNumber)
{
    return SerialPortDevice(portNumber, CConfigManger::Instance().GetClientIniPath());
}

QString SerialPortDevice(unsigned portNumber, const QString &clientIniPath)
{
    // Port 0 gets no default because the unsigned subtraction would wrap; port 3 gives /dev/ttyS2.
    const QString fallback = portNumber > 0 ? QStringLiteral("/dev/ttyS%1").arg(portNumber - 1)
                                            : QString();
    if (clientIniPath.isEmpty())
        return fallback;
    return Profile::GetPrivateProfileString(QStringLiteral("Camera"),
                                            QStringLiteral("COM%1").arg(portNumber), fallback,
                                            clientIniPath);
}
