#pragma once

#include "video/ScreenPlayHost.h"

// A controller for the remote-screen viewer: hands out the screen-share object it is given
// and counts what the viewer asks of the room.
class FakeScreenPlayHost final : public IScreenPlayHost
{
public:
    IScreenShare *screen = nullptr;
    std::uint8_t state = 2;
    int relayouts = 0;
    int drags = 0;

    IScreenShare *RemoteControl() const override { return screen; }
    std::uint8_t ScreenState() const override { return state; }
    void RelayoutRoom() override { ++relayouts; }
    void DragRoom() override { ++drags; }
};
