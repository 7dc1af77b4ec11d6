#pragma once

#include "interfaces/IScreenShare.h"

#include "LoopbackWire.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

// The screen-share object of the stand-in library. A log-in is recorded in the loopback
// service's journal with the address and port it names and answered (OnScreenLogin 0) from
// the service thread; viewing and its end are recorded. Callbacks reach the handler only while
// it is logged in: a log-out or the object's end cuts them off, also for answers on their way.
//
// When the own user is in the conference through a loopback server, the screen travels over
// that connection: viewing a sharer asks it for its screen (a view request relayed by the
// server); a sharer asked by its first viewer hears OnScreenSendRequest(0) and sends its screen
// at the configured rate until the last viewer ends (OnScreenSendRequest(1)). The viewer hands
// the pictures to its view window through the client's window host (the remote size first,
// WM_SCREEN_REMOTE_SIZE) and counts them; the journal notes the first one and, when viewing
// ends, how many came.
//
// Remote control: a viewer's Send carries the 12-byte message to the viewed sharer. The sharer
// applies it through the X11 test extension only while it allows control (AllowControl(1)) and
// the sender views its screen (and is the peer it accepted, AcceptPeer, when it named one);
// points are held inside the shared area. Handing the own screen to a peer (Slot5) starts
// sharing for it (OnScreenShare(0)).
class IMediaWindowHost;
class ScreenSender;
class X11Screen;

class ScreenShareStandIn final : public IScreenShare
{
public:
    ScreenShareStandIn();
    ~ScreenShareStandIn();

    int Login(const char *serverAddress, std::uint16_t port, std::uint16_t ownUserId,
              std::uint32_t value, IRemoteControlHandler *handler, HWND viewWindow) override;
    int Logout() override;
    int Slot2(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) override;
    int AcceptPeer(std::uint16_t peer) override;
    int Slot4() override { return 0; }
    int Slot5(std::int32_t value) override;
    int EndControlled() override;
    int AllowControl(std::int32_t allow) override;
    int StartView(std::uint16_t sharerId, std::uint32_t value) override;
    int Slot9() override { return 0; }
    int StopView(std::int32_t value) override;
    int Configure(std::int32_t mode, std::int32_t value, std::int32_t rate,
                  std::int32_t sharing) override;
    int SetWindow(std::uint32_t processId, std::uint32_t window) override;
    int Start(std::int32_t value) override;
    int Stop() override;
    int Paint(std::int32_t x, std::int32_t y, std::int32_t fullScreen) override;
    int SetFitMode(std::uint8_t mode) override;
    int Send(const std::uint8_t *data, std::int32_t length) override;

    // The client's window host (ScreenShare_SetWindowHost); null cuts the view window off.
    static void SetWindowHost(IMediaWindowHost *host);

private:
    struct Link
    {
        std::mutex mutex;
        IRemoteControlHandler *handler = nullptr;
    };

    // A frame relayed by the server (on the connection's thread).
    void OnMedia(const LoopbackWire::MediaHeader &header, const QByteArray &data);
    // Sends a view request (1) or its end (0) to the sharer.
    void AskSharer(std::uint16_t sharerId, bool view);
    void EndServerUse();
    void NotifySendRequest(std::int32_t status);
    // Tells the handler that sharing started (0) or stopped (1), from the service thread.
    void NotifyShare(std::int32_t status);
    void OnPicture(const LoopbackWire::MediaHeader &header, const QByteArray &data);
    void OnControl(std::uint16_t from, const QByteArray &data);

    std::shared_ptr<Link> m_link;
    std::mutex m_mutex;                     // guards what follows
    std::uint16_t m_ownId = 0;
    int m_token = 0;                        // the hub listener while through a server
    std::set<std::uint16_t> m_viewers;      // who views the own screen
    std::unique_ptr<ScreenSender> m_sender;
    std::uint16_t m_viewed = 0;             // the sharer viewed, 0 for none
    std::uint64_t m_pictures = 0;
    QSize m_viewedSize;                     // the size the view window was told
    HWND m_viewWindow = nullptr;
    // What is shared: mode 3 the desktop, 1 the window; pictures a second.
    std::int32_t m_mode = 3;
    std::int32_t m_rate = 5;
    std::uint32_t m_window = 0;
    bool m_started = false;
    // Remote control of the own screen: the accepted peer and whether control is allowed.
    std::uint16_t m_controlPeer = 0;
    bool m_controlAllowed = false;
    std::int32_t m_lastControlX = 0;
    std::int32_t m_lastControlY = 0;
    std::shared_ptr<X11Screen> m_x11;
};
