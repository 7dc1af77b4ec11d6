/*
 * Maps COM ports to devices for the tests and converts frames between bytes and comparable hex
 * text.
 */
#include "camera/CameraTestSupport.h"

#include "foundation/ConfigManger.h"
#include "platform/Profile.h"

namespace CameraTest {

bool MapComPort(unsigned portNumber, const QString &devicePath)
{
    // The mapping is stored in the client ini file, so it outlasts the test until something
    // overwrites it.
    return Profile::WritePrivateProfileString(QStringLiteral("Camera"),
                                              QStringLiteral("COM%1").arg(portNumber), devicePath,
                                              CConfigManger::Instance().GetClientIniPath());
}

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

std::string ToHex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

} // namespace CameraTest
