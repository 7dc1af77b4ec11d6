#pragma once

#include <cstdint>

class IScreenShare;

// What the screen-share choice needs of the conference-room controller. UI thread only.
class IScreenShareSetHost
{
public:
    // The screen-sharing library's object; null when the library made none.
    virtual IScreenShare *RemoteControl() const = 0;
    // The room's screen state: 1 while the own screen is shared.
    virtual std::uint8_t ScreenState() const = 0;
    // The room window's X11 window id.
    virtual std::uint32_t RoomWindowId() const = 0;
    // Asks with the program's message box (a language text); true when the user agrees.
    virtual bool Confirm(int textId) = 0;
    virtual void ShowMessage(int textId) = 0;
    // The room lays out its document area for the new sharing.
    virtual void UpdateDocLayout() = 0;
    // The shared content changed while sharing runs: the room window hides with its video
    // windows (unless it is itself what is shared).
    virtual void HideRoomForShare() = 0;

    virtual ~IScreenShareSetHost() = default;
};
