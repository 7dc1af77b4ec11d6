#pragma once

#include "interfaces/MediaExports.h"

#include <QByteArray>
#include <QString>

#include <memory>

class ModuleLoader;

// The plain functions of the media library, resolved once from the library file of the module
// table. A missing library or function leaves its entry null: counts read 0, names fail and no
// channel is made. Tests fill the table with their own functions.
struct MediaLibraryFunctions
{
    PFN_RIDazav_CreateChannel createChannel = nullptr;
    PFN_RIDazav_ReleaseChannel releaseChannel = nullptr;
    PFN_RIDazav_GetCaptureDeviceCount captureDeviceCount = nullptr;
    PFN_RIDazav_GetCaptureDeviceName captureDeviceName = nullptr;
    PFN_RIDazav_GetAudioFormatCount audioFormatCount = nullptr;
    PFN_RIDazav_GetAudioFormat audioFormat = nullptr;
    PFN_RIDazav_GetPlaybackDeviceCount playbackDeviceCount = nullptr;
    PFN_RIDazav_GetPlaybackDeviceName playbackDeviceName = nullptr;
    PFN_RIDazav_GetDeviceCount4 deviceCount4 = nullptr;
    PFN_RIDazav_GetDeviceName4 deviceName4 = nullptr;
    PFN_RIDazav_GetCameraCount cameraCount = nullptr;
    PFN_RIDazav_GetCameraName cameraName = nullptr;
    PFN_RIDazav_SetWindowHost setWindowHost = nullptr;
};

class CMediaLibrary
{
public:
    // Loads the library named by the module table (Client.ini [Modules] "Media" may change it).
    static CMediaLibrary Load();
    // The same with the settings of another Client.ini; an empty path reads none and loads
    // the library file beside the executable.
    static CMediaLibrary Load(const QString &clientIniPath);
    explicit CMediaLibrary(const MediaLibraryFunctions &functions = {});

    bool IsLoaded() const { return m_functions.createChannel != nullptr; }
    const QString &ErrorString() const { return m_error; }
    const MediaLibraryFunctions &Functions() const { return m_functions; }

    IMediaChannel *CreateChannel(int kind) const;
    void ReleaseChannel(IMediaChannel *channel) const;
    void SetWindowHost(IMediaWindowHost *host) const;

    int CaptureDeviceCount() const;
    int PlaybackDeviceCount() const;
    int CameraCount() const;
    int DeviceCount4() const;
    std::uint8_t AudioFormatCount() const;
    // Names; a null QString when the read fails.
    QString CaptureDeviceName(int index) const;
    QString PlaybackDeviceName(int index) const;
    QString CameraName(int index) const;
    QByteArray DeviceName4(int index) const;
    // The format's name, its id in *id; a null QByteArray when the read fails.
    QByteArray AudioFormat(std::uint8_t index, std::uint8_t *id) const;

private:
    static CMediaLibrary FromLoader(ModuleLoader &loader);

    MediaLibraryFunctions m_functions;
    QString m_error;
};
