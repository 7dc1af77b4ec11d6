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
    // The media player's control panel hides when it is on screen.
    virtual void HideMediaControl() = 0;
    // The full-screen bar's drawing board (when there is one) follows the shared window;
    // 0 for the desktop.
    virtual void SetBoardTarget(std::uint32_t window) = 0;
    // The full-screen bar re-reads the sharing state into its buttons.
    virtual void RefreshFullDockButtons() = 0;

    virtual ~IScreenShareSetHost() = default;
};
