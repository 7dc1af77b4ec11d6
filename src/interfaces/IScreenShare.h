#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

// The callbacks of the screen-sharing library, implemented by the conference-room controller
// and handed to the screen-share object at its log-in. Called on the library's own threads;
// the implementation only posts window messages. Operations keep their positions.
class IRemoteControlHandler
{
public:
    virtual void OnScreenLogin(std::int32_t status) = 0;                                // 0
    // 1: 0 sharing started, 1 stopped, 2 failed.
    virtual void OnScreenShare(std::int32_t status) = 0;                                // 1
    // 2: 0 the library asks for the screen to be sent, other values stop sending.
    virtual void OnScreenSendRequest(std::int32_t status) = 0;                          // 2
    // 3: wParam 1 = the receiver is connected again.
    virtual int OnScreenReceiverReconnect(std::int32_t wParam, std::uint32_t unused) = 0; // 3
    // 4: wParam 1 = the sender is connected again.
    virtual int OnScreenSenderReconnect(std::int32_t wParam, std::uint32_t unused) = 0;  // 4

protected:
    ~IRemoteControlHandler() = default;
};

// The one screen-share object of the screen-sharing library (ScreenShare_Create, released
// with ScreenShare_Release). Operations keep their positions; those whose meaning the client
// does not rely on are named by position.
class IScreenShare
{
public:
    // 0: logs in to the screen-sharing server; results arrive as OnScreenLogin.
    virtual int Login(const char *serverAddress, std::uint16_t port, std::uint16_t ownUserId,
                      std::uint32_t value, IRemoteControlHandler *handler,
                      HWND viewWindow) = 0;                                             // 0
    virtual int Logout() = 0;                                                           // 1
    // 2: prepares the own screen for a peer's control; the four values are the library's.
    virtual int Slot2(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) = 0; // 2
    // 3: non-zero when the object takes `peer` as the control partner of the own screen.
    virtual int AcceptPeer(std::uint16_t peer) = 0;                                     // 3
    virtual int Slot4() = 0;                                                            // 4
    // 5: the second step of handing the own screen to a peer; the value is the library's.
    virtual int Slot5(std::int32_t value) = 0;                                          // 5
    // 6: ends the control of the own screen by the peer.
    virtual int EndControlled() = 0;                                                    // 6
    // 7: allows (1) or refuses (0) the peer's control of the own screen.
    virtual int AllowControl(std::int32_t allow) = 0;                                   // 7
    // 8: starts viewing the screen that `sharerId` shares.
    virtual int StartView(std::uint16_t sharerId, std::uint32_t value) = 0;             // 8
    virtual int Slot9() = 0;                                                            // 9
    // 10: stops viewing (1) or keeps the view open while the sharer reconnects (0).
    virtual int StopView(std::int32_t value) = 0;                                       // 10

protected:
    ~IScreenShare() = default;
};

// The two functions of the screen-sharing library, exported by ordinal in the original and
// by these fixed names here (the file is in the module table, ModuleKind::ScreenShare).
extern "C" {
// Ordinal 1: the library's one object (null when it has none).
using PFN_ScreenShare_Create = IScreenShare *(*)();
// Ordinal 2: releases that object.
using PFN_ScreenShare_Release = void (*)();
}
