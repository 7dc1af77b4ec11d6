#include "ScreenShareStandIn.h"

#include "ScreenSender.h"

#include "LoopbackService.h"
#include "LoopbackText.h"

#include <QImage>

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
    {
        std::lock_guard lock(m_link->mutex);
        m_link->handler = nullptr;
    }
    EndServerUse();
}

void ScreenShareStandIn::EndServerUse()
{
    int token = 0;
    {
        std::lock_guard lock(m_mutex);
        token = std::exchange(m_token, 0);
    }
    // Waits for a frame that is being handled; none comes after.
    if (token)
        Service().Media().Remove(token);
    std::unique_ptr<ScreenSender> sender;
    std::lock_guard lock(m_mutex);
    sender = std::move(m_sender);
    m_viewers.clear();
    m_viewed = 0;
    m_ownId = 0;
}

void ScreenShareStandIn::NotifySendRequest(std::int32_t status)
{
    std::lock_guard lock(m_link->mutex);
    if (m_link->handler)
        m_link->handler->OnScreenSendRequest(status);
}

void ScreenShareStandIn::AskSharer(std::uint16_t sharerId, bool view)
{
    std::uint16_t own = 0;
    {
        std::lock_guard lock(m_mutex);
        own = m_token ? m_ownId : 0;
    }
    if (!own)
        return;
    LoopbackWire::MediaHeader header;
    header.mediaId = own;
    header.kind = LoopbackWire::MediaScreenView;
    QByteArray data(3, '\0');
    data[0] = char(sharerId & 0xFF);
    data[1] = char(sharerId >> 8);
    data[2] = char(view ? 1 : 0);
    Service().Media().Send(header, data);
}

void ScreenShareStandIn::OnMedia(const LoopbackWire::MediaHeader &header, const QByteArray &data)
{
    if (header.kind == LoopbackWire::MediaScreenView) {
        // DecodeMedia checked the three bytes.
        const std::uint16_t sharer =
            std::uint16_t(std::uint8_t(data[0]) | std::uint8_t(data[1]) << 8);
        const bool view = data[2] != 0;
        const std::uint16_t viewer = header.mediaId;
        std::unique_ptr<ScreenSender> ended;
        std::int32_t request = -1;
        {
            std::lock_guard lock(m_mutex);
            if (!m_ownId || sharer != m_ownId)
                return;
            const bool wasSending = !m_viewers.empty();
            if (view)
                m_viewers.insert(viewer);
            else
                m_viewers.erase(viewer);
            if (!wasSending && !m_viewers.empty()) {
                m_sender = std::make_unique<ScreenSender>(m_ownId);
                request = 0;
            } else if (wasSending && m_viewers.empty()) {
                ended = std::move(m_sender);
                request = 1;
            }
        }
        Service().Record(QStringLiteral("ScreenViewer %1 %2").arg(viewer).arg(view ? 1 : 0));
        if (request >= 0)
            NotifySendRequest(request);
        return;
    }
    if (header.kind != LoopbackWire::MediaScreen)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (!m_viewed || header.mediaId != m_viewed)
            return;
    }
    const QImage picture = QImage::fromData(data, "PNG");
    if (picture.isNull() || picture.width() != header.width
        || picture.height() != header.height) {
        Service().Record(QStringLiteral("ScreenPicture from=%1 unreadable").arg(header.mediaId));
        return;
    }
    std::uint64_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        count = ++m_pictures;
    }
    if (count == 1)
        Service().Record(QStringLiteral("ScreenPicture from=%1 %2x%3")
                             .arg(header.mediaId)
                             .arg(picture.width())
                             .arg(picture.height()));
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
    EndServerUse();
    // In the conference through a loopback server: the screen goes over that connection.
    if (ownUserId && Service().Media().IsAttached(ownUserId)) {
        const int token = Service().Media().Listen(
            0, [this](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
                OnMedia(header, data);
            });
        std::lock_guard lock(m_mutex);
        m_ownId = ownUserId;
        m_token = token;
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
    StopView(1);
    EndServerUse();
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
    std::uint16_t previous = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_token)
            return 0;
        previous = std::exchange(m_viewed, sharerId);
        m_pictures = 0;
    }
    if (previous && previous != sharerId)
        AskSharer(previous, false);
    AskSharer(sharerId, true);
    return 0;
}

int ScreenShareStandIn::StopView(std::int32_t value)
{
    Service().Record(QStringLiteral("ScreenStopView %1").arg(value));
    // 0 keeps the view while the sharer reconnects: it is asked again when it is back.
    if (value == 0)
        return 0;
    std::uint16_t viewed = 0;
    std::uint64_t pictures = 0;
    {
        std::lock_guard lock(m_mutex);
        viewed = std::exchange(m_viewed, 0);
        pictures = m_pictures;
    }
    if (viewed) {
        Service().Record(
            QStringLiteral("ScreenView sharer=%1 pictures=%2").arg(viewed).arg(pictures));
        AskSharer(viewed, false);
    }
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
