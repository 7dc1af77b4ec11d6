#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class XMediaManager;

// What the room's media dialogs (device settings, audio/video test) need of the room and its
// controller. Every call comes on the UI thread.
class IMediaDialogHost
{
public:
    virtual ~IMediaDialogHost() = default;

    // The media manager of the room; null without one.
    virtual XMediaManager *MediaManager() const = 0;
    // Sends a conference data message to a participant; negative when it was not sent.
    virtual int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                uint16_t length) = 0;
    // The conference's maximum bit rate received at log-in (the level list stops there).
    virtual int ConferenceMaxBitrate() const = 0;
    // The conference's maximum number of video channels of one participant.
    virtual int ConferenceMaxVideoChannels() const = 0;

    // ---- The audio/video test
    // The own user id; 0 while the conference manager does not know the own participant.
    virtual uint16_t OwnUserId() const = 0;
    // A media file is being shared (the format test would take its channel).
    virtual bool IsMediaShareActive() const = 0;
    // A video window of the room shows the media id.
    virtual bool IsShownInRoom(uint16_t mediaId) const = 0;
    // The status bar's camera button: whether a camera is on.
    virtual void SetCameraButtonState(bool anyOn) = 0;
    // Opens the device dialog for the own devices.
    virtual void ShowOwnDevices() = 0;
};
