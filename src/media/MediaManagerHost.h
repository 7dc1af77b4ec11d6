#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

// The limits of the joined conference that bound the own captures.
struct MediaConferenceLimits
{
    int maxVideoChannels = 8;   // video channels per participant
    int maxWidth = 1920;        // largest frame
    int maxHeight = 1080;
    int maxBitrate = 4096;      // largest normal-stream bitrate
};

// What the media manager needs of the conference-room controller. The controller implements
// it; every operation is called on the UI thread.
class IMediaManagerHost
{
public:
    virtual ~IMediaManagerHost() = default;

    // The room window: the audio engine's notify window.
    virtual HWND RoomWindow() const = 0;
    virtual MediaConferenceLimits ConferenceLimits() const = 0;
    // The own media state: video capture bits, audio capture state, capture count, a fourth
    // byte, audio capture device count, a sixth byte; 255 keeps a stored value.
    virtual void UpdateUserVideoState(std::uint8_t videoBits, std::uint8_t audioState,
                                      std::uint8_t captureCount, std::uint8_t fourth,
                                      std::uint8_t audioDevices, std::uint8_t sixth) = 0;
    // The user-state notification for an own source whose capture failed to restart.
    virtual void OnUserStateNotify(std::uint16_t mediaId, std::uint32_t code) = 0;
    // Stops showing a source wherever the room shows it.
    virtual void CloseUserVideo(std::uint16_t mediaId) = 0;
    // Tells the user that starting the video failed (message box).
    virtual void ShowVideoStartFailed() = 0;
    // Sends a conference data message (target 0 = everybody); negative when it was not sent.
    virtual int SendConfCommand(std::uint16_t target, std::uint16_t code, const void *data,
                                std::uint16_t length) = 0;
    // The room's device timer is forgotten when the media manager exits.
    virtual void ResetDeviceTimer() = 0;
};
