#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>

// The process-wide settings block, read from Client.ini and ConfigVideo.ini when the
// configuration object is built. Other parts of the program read its fields directly.
struct AppSettings
{
    static constexpr int kDefaultDsSvrPort = 8875;

    QByteArray szVersion;      // protocol version, GBK, at most 19 bytes
    QString strClientVersion;  // at most 19 characters
    QString strClientName;     // at most 63 characters
    QUuid clientGuid;          // nil when absent or invalid
    int nDsSvrPort = kDefaultDsSvrPort;   // the data server's port, 1..65535
    QString strRecordPath;
    QString strPhotoPath;
    QString strSoundFile;
    // clapping, start of conference, cheers, music, call
    std::array<QString, 5> strSoundFiles;
    std::array<QString, 2> strReserved;
    QString strFeedbackUrl;
    QString strHotLine;
    int nCycleInterval = 10;
    int nCycleCount = 1;
    std::uint8_t bUseTCP = 0;
    int nShowDefault = 0;
    std::array<std::uint8_t, 2> roomFlags{};
    std::uint8_t bAutoScreen = 0;
    std::uint8_t bWatchAutoTime = 0;
    std::uint8_t bVideoCapMode = 1;
    std::uint8_t nCurCapVideoID = 0;
    std::array<int, 2> roomValues{0, 1};
    int bSixOrSevenWinMode = 0;
    std::uint16_t nVideoSlice = 30; // minutes
    // The passwords given to instant and point-to-point conferences created from the web
    // portal ([web] InstantConfPwd, InstantChairPwd); never logged.
    QByteArray instantConfPwd = "915";
    QByteArray instantChairPwd = "480917";
};

extern AppSettings g_AppInfo;
