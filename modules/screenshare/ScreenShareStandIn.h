#pragma once

#include "interfaces/IScreenShare.h"

#include "LoopbackWire.h"

#include <QByteArray>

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
// twice a second until the last viewer ends (OnScreenSendRequest(1)). The viewer counts the
// pictures that arrive; the journal notes the first one and, when viewing ends, how many came.
class ScreenSender;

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

    std::shared_ptr<Link> m_link;
    std::mutex m_mutex;                     // guards what follows
    std::uint16_t m_ownId = 0;
    int m_token = 0;                        // the hub listener while through a server
    std::set<std::uint16_t> m_viewers;      // who views the own screen
    std::unique_ptr<ScreenSender> m_sender;
    std::uint16_t m_viewed = 0;             // the sharer viewed, 0 for none
    std::uint64_t m_pictures = 0;
};
