#pragma once

#include "interfaces/IScreenShare.h"

#include <QByteArray>

#include <memory>
#include <mutex>

// The screen-share object of the stand-in library. A log-in is recorded in the loopback
// service's journal with the address and port it names and answered (OnScreenLogin 0) from
// the service thread; viewing and its end are recorded. Callbacks reach the handler only while
// it is logged in: a log-out or the object's end cuts them off, also for answers on their way.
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
    std::shared_ptr<Link> m_link;
};
