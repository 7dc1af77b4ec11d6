#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

// What the system settings change in the open room at once: the captions over the video
// windows, the room's title (after a language switch) and the conference the feedback names;
// and the room's media dialogs and the chat's system notices that the settings page opens.
class ISysSetRoom
{
public:
    virtual ~ISysSetRoom() = default;

    virtual void SetAllCaptionFlag(bool on) = 0;
    virtual void SetAllCaptionOption(COLORREF colour) = 0;
    virtual void UpdateTitle() = 0;
    virtual uint32_t GetConfId() const = 0;
    // Shows the room's audio/video test centred and starts it.
    virtual void ShowAudioVideoTest() = 0;
    // Shows the room's device settings for the own user.
    virtual void ShowDeviceSettings() = 0;
    // Hides the room's device settings when they are open (a language switch closes them).
    virtual void HideDeviceSettings() = 0;
    // Shows the chat's system-notice window centred and in front.
    virtual void ShowSystemNotices() = 0;
    // An open remote-screen view fits the shared screen the new way (0 keep the aspect
    // ratio, 1 one to one with scroll bars, other values stretch).
    virtual void SetScreenFitMode(uint8_t mode) = 0;
};
