#pragma once

#include <QString>

// The camera of one video channel as the video settings keep it (ConfigVideo.ini, section
// "VideoConfig-<channel>"): "CommPort" (COM port number, 0 none), "CameraType" (camera type
// + 1, 0 none), "CommAddr" (camera address) and "CameBtl" (baud rate).
struct CameraSettings
{
    int port = 0;
    int cameraType = -1; // the camera type, -1 none
    int address = 0;
    int baudRate = 0;    // 0: the protocol's own rate

    // A camera is configured when both a port and a camera type are named.
    bool IsConfigured() const { return port > 0 && cameraType >= 0; }
};

CameraSettings ReadCameraSettings(const QString &videoIniPath, unsigned channel);
// Writes the four keys (camera type stored as type + 1); false when the file cannot be written.
bool WriteCameraSettings(const QString &videoIniPath, unsigned channel,
                         const CameraSettings &settings);
