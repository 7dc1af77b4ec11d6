/*
 * Loads and stores one channel's camera settings in an ini file, one section per channel. The file
 * keeps the camera type one higher than the program does, so reading subtracts one and writing
 * adds it back.
 */
#include "camera/CameraSettings.h"

#include "platform/Profile.h"

namespace {

QString Section(unsigned channel)
{
    return QStringLiteral("VideoConfig-%1").arg(channel);
}

} // namespace

CameraSettings ReadCameraSettings(const QString &videoIniPath, unsigned channel)
{
    const QString section = Section(channel);
    CameraSettings s;
    s.port = Profile::GetPrivateProfileInt(section, QStringLiteral("CommPort"), 0, videoIniPath);
    // A missing key reads as 0 and becomes -1, no camera; a stored 6 becomes type 5.
    s.cameraType =
        Profile::GetPrivateProfileInt(section, QStringLiteral("CameraType"), 0, videoIniPath) - 1;
    s.address = Profile::GetPrivateProfileInt(section, QStringLiteral("CommAddr"), 0, videoIniPath);
    s.baudRate = Profile::GetPrivateProfileInt(section, QStringLiteral("CameBtl"), 0, videoIniPath);
    if (s.cameraType < -1)
        s.cameraType = -1;
    return s;
}

bool WriteCameraSettings(const QString &videoIniPath, unsigned channel,
                         const CameraSettings &settings)
{
    const QString section = Section(channel);
    auto write = [&](const char *key, int value) {
        return Profile::WritePrivateProfileString(section, QLatin1String(key),
                                                  QString::number(value), videoIniPath);
    };
    // Writing stops at the first failure, and keys written before it keep their new values.
    return write("CommPort", settings.port) && write("CameraType", settings.cameraType + 1)
           && write("CommAddr", settings.address) && write("CameBtl", settings.baudRate);
}
