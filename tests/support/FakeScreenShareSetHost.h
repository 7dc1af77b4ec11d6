/*
 * Plays the room for the screen-share choice: the queries return fields and leave no trace, while
 * the requests and questions add lines to one list, so their order can be checked.
 */
#pragma once

#include "docshare/ScreenShareSetHost.h"

#include <QStringList>

// A controller for the screen-share choice: answers as set and writes down what the choice
// asks of the room, one line a call.
class FakeScreenShareSetHost final : public IScreenShareSetHost
{
public:
    IScreenShare *screen = nullptr;
    std::uint8_t state = 0;
    std::uint32_t roomWindow = 0x500001;
    bool agree = true;
    QStringList calls;

    IScreenShare *RemoteControl() const override { return screen; }
    std::uint8_t ScreenState() const override { return state; }
    std::uint32_t RoomWindowId() const override { return roomWindow; }
    bool Confirm(int textId) override
    {
        // The question is recorded before the answer is given, so a refusal, with agree false,
        // shows the same line.
        calls << QStringLiteral("Confirm %1").arg(textId);
        return agree;
    }
    void ShowMessage(int textId) override { calls << QStringLiteral("Message %1").arg(textId); }
    void UpdateDocLayout() override { calls << QStringLiteral("UpdateDocLayout"); }
    void HideRoomForShare() override { calls << QStringLiteral("HideRoom"); }
    void HideMediaControl() override { calls << QStringLiteral("HideMediaControl"); }
    void SetBoardTarget(std::uint32_t window) override
    {
        // Written in hexadecimal without padding: the default roomWindow would read "BoardTarget
        // 0x500001".
        calls << QStringLiteral("BoardTarget 0x%1").arg(window, 0, 16);
    }
    void RefreshFullDockButtons() override { calls << QStringLiteral("RefreshFullDock"); }
};
