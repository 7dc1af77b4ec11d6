#pragma once

#include <cstdint>

class IScreenShare;

// What the remote-screen viewer needs of the conference-room controller: the screen-sharing
// library's object, the room's screen state and the room window. UI thread only.
class IScreenPlayHost
{
public:
    // The screen-sharing library's object; null when the library made none.
    virtual IScreenShare *RemoteControl() const = 0;
    // The room's screen state: 0 none, 1 the own screen is shared, 2 a screen is viewed.
    virtual std::uint8_t ScreenState() const = 0;
    // Lays the room's panels out again, recomputing their places.
    virtual void RelayoutRoom() = 0;
    // Starts moving the room window with the pointer (a press in the viewer drags the room
    // when it does not fill the work area).
    virtual void DragRoom() = 0;

    virtual ~IScreenPlayHost() = default;
};
