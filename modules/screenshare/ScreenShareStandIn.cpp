#include "ScreenShareStandIn.h"

#include "LoopbackService.h"
#include "LoopbackText.h"

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// The library's one object, made by ordinal 1 and released by ordinal 2.
std::mutex g_objectMutex;
std::unique_ptr<ScreenShareStandIn> g_object;

} // namespace

ScreenShareStandIn::ScreenShareStandIn() : m_link(std::make_shared<Link>()) {}

ScreenShareStandIn::~ScreenShareStandIn()
{
    std::lock_guard lock(m_link->mutex);
    m_link->handler = nullptr;
}

int ScreenShareStandIn::Login(const char *serverAddress, std::uint16_t port,
                              std::uint16_t ownUserId, std::uint32_t value,
                              IRemoteControlHandler *handler, HWND)
{
    Service().WaitAnswer();
    const QString address = LoopbackText::Narrow(serverAddress, 38);
    Service().Record(QStringLiteral("ScreenLogin %1:%2 user=%3 value=%4")
                         .arg(address)
                         .arg(port)
                         .arg(ownUserId)
                         .arg(value));
    const bool down = Service().IsConnectionDown() || !Service().FindServer(address);
    {
        std::lock_guard lock(m_link->mutex);
        m_link->handler = handler;
    }
    std::weak_ptr<Link> weak = m_link;
    Service().RunOnServiceThread(0, [weak, down] {
        const std::shared_ptr<Link> link = weak.lock();
        if (!link)
            return;
        std::lock_guard lock(link->mutex);
        if (link->handler)
            link->handler->OnScreenLogin(down ? -1 : 0);
    });
    return 0;
}

int ScreenShareStandIn::Logout()
{
    {
        std::lock_guard lock(m_link->mutex);
        if (!m_link->handler)
            return 0;
        m_link->handler = nullptr;
    }
    Service().Record(QStringLiteral("ScreenLogout"));
    return 0;
}

int ScreenShareStandIn::Slot2(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    Service().Record(QStringLiteral("ScreenSlot2 %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d));
    return 0;
}

int ScreenShareStandIn::AcceptPeer(std::uint16_t peer)
{
    Service().Record(QStringLiteral("ScreenAcceptPeer %1").arg(peer));
    return 1;
}

int ScreenShareStandIn::Slot5(std::int32_t value)
{
    Service().Record(QStringLiteral("ScreenSlot5 %1").arg(value));
    return 0;
}

int ScreenShareStandIn::AllowControl(std::int32_t allow)
{
    Service().Record(QStringLiteral("ScreenAllowControl %1").arg(allow));
    return 0;
}

int ScreenShareStandIn::EndControlled()
{
    Service().Record(QStringLiteral("ScreenEndControlled"));
    return 0;
}

int ScreenShareStandIn::StartView(std::uint16_t sharerId, std::uint32_t value)
{
    Service().Record(QStringLiteral("ScreenStartView sharer=%1 value=%2").arg(sharerId).arg(value));
    return 0;
}

int ScreenShareStandIn::StopView(std::int32_t value)
{
    Service().Record(QStringLiteral("ScreenStopView %1").arg(value));
    return 0;
}

QV_EXPORT IScreenShare *ScreenShare_Create()
{
    std::lock_guard lock(g_objectMutex);
    if (!g_object)
        g_object = std::make_unique<ScreenShareStandIn>();
    return g_object.get();
}

QV_EXPORT void ScreenShare_Release()
{
    std::unique_ptr<ScreenShareStandIn> object;
    std::lock_guard lock(g_objectMutex);
    object = std::move(g_object);
}
