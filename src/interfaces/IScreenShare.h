#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class IMediaWindowHost;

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
    // 11: what the next start shares: mode 3 the desktop, 1 one window; `value` is passed
    // through; `rate` pictures a second (10 or 5); `sharing` non-zero when sharing already runs.
    virtual int Configure(std::int32_t mode, std::int32_t value, std::int32_t rate,
                          std::int32_t sharing) = 0;                                    // 11
    // 12: the window to share (its process id and X11 window id); this program's own process
    // and room window name the window kept out of the pictures.
    virtual int SetWindow(std::uint32_t processId, std::uint32_t window) = 0;           // 12
    // 13: starts sharing the configured screen or window.
    virtual int Start(std::int32_t value) = 0;                                          // 13
    // 14: stops sharing.
    virtual int Stop() = 0;                                                             // 14
    // 15: asks for the viewed screen to be drawn into the view window, scrolled by (x, y)
    // remote pixels; `fullScreen` non-zero while the view window fills the screen.
    virtual int Paint(std::int32_t x, std::int32_t y, std::int32_t fullScreen) = 0;      // 15
    // 16: 0 keep the aspect ratio and centre, 1 one to one, other values stretch.
    virtual int SetFitMode(std::uint8_t mode) = 0;                                      // 16
    // 17: sends a message of `length` bytes to the viewed sharer (the 12-byte remote-control
    // message of ScreenControlMessage.h).
    virtual int Send(const std::uint8_t *data, std::int32_t length) = 0;                // 17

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
// The window host through which the library reaches the view window (IMediaWindowHost.h):
// the remote size as WM_SCREEN_REMOTE_SIZE, the pictures as frames. Optional export.
using PFN_ScreenShare_SetWindowHost = void (*)(IMediaWindowHost *host);
}
inline constexpr const char *kScreenShareSetWindowHost = "ScreenShare_SetWindowHost";
// Posted to the view window when a viewed screen starts or changes size: wParam its width,
// lParam its height.
inline constexpr UINT WM_SCREEN_REMOTE_SIZE = 0x0400 + 110;
