/*
 * Shares the own screen and views another's over the loopback media hub. Login registers OnMedia
 * with the hub, which then handles view requests, control messages and pictures. The first
 * viewer's request creates a ScreenSender and the last one's leaving ends it; StartView and Send
 * are the viewing side, which asks a sharer for pictures and sends it input. Session state is
 * guarded by m_mutex, while the client's handler has its own lock in the shared Link, so that
 * queued notifications can outlive the object.
 */
#include "ScreenShareStandIn.h"

#include "ScreenControlAction.h"
#include "ScreenSender.h"
#include "X11Screen.h"

#include "LoopbackService.h"
#include "LoopbackText.h"

#include "interfaces/IMediaWindowHost.h"
#include "interfaces/ScreenControlMessage.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cstring>

// C linkage keeps the names unmangled, and the attribute exports them even where symbols are
// hidden by default.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// The library's one object, made by ordinal 1 and released by ordinal 2.
std::mutex g_objectMutex;
std::unique_ptr<ScreenShareStandIn> g_object;
// The client's window host, through which pictures reach the view window.
std::atomic<IMediaWindowHost *> g_windowHost{nullptr};

} // namespace

// Tasks queued on the service thread hold the Link weakly and not the object, so they can find out
// that it is gone.
ScreenShareStandIn::ScreenShareStandIn() : m_link(std::make_shared<Link>()) {}

ScreenShareStandIn::~ScreenShareStandIn()
{
    {
        // Callbacks run with this lock held, so one in progress on another thread finishes first
        // and later ones find no handler.
        std::lock_guard lock(m_link->mutex);
        m_link->handler = nullptr;
    }
    EndServerUse();
}

void ScreenShareStandIn::EndServerUse()
{
    // Ends the session on the hub and resets the sharing state; it does nothing harmful when there
    // is no session. The token is taken out under the lock, but Remove runs without it: Remove
    // waits for a running OnMedia, which needs m_mutex itself, and holding it here would deadlock.
    int token = 0;
    {
        std::lock_guard lock(m_mutex);
        token = std::exchange(m_token, 0);
    }
    // Waits for a frame that is being handled; none comes after.
    if (token)
        Service().Media().Remove(token);
    // Declared before the lock, so it is destroyed after the unlock: the sender's destructor joins
    // its thread, and m_mutex should not be held for that long.
    std::unique_ptr<ScreenSender> sender;
    std::lock_guard lock(m_mutex);
    sender = std::move(m_sender);
    m_viewers.clear();
    m_viewed = 0;
    m_ownId = 0;
    m_controlPeer = 0;
    m_controlAllowed = false;
}

// Calls the handler on the calling thread, unlike NotifyShare, which queues. OnMedia passes 0 when
// the first viewer arrives and 1 when the last leaves.
void ScreenShareStandIn::NotifySendRequest(std::int32_t status)
{
    std::lock_guard lock(m_link->mutex);
    if (m_link->handler)
        m_link->handler->OnScreenSendRequest(status);
}

// Tells a sharer that this client starts or stops viewing. It locks m_mutex, so callers release it
// first. Without a session nothing is sent.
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
    // The header names the asker and the data names the sharer, low byte first: sharer 0x1234 to
    // be viewed is sent as 0x34, 0x12, 1.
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
        // Holds a finished sender until the function returns, so that its thread is joined after
        // m_mutex has been released.
        std::unique_ptr<ScreenSender> ended;
        // Stays -1 when the request changes nothing for the handler, such as a second viewer
        // joining.
        std::int32_t request = -1;
        {
            std::lock_guard lock(m_mutex);
            if (!m_ownId || sharer != m_ownId)
                return;
            // Only the step between no viewers and some starts or ends the sender; a repeated
            // request from the same viewer starts no second one.
            const bool wasSending = !m_viewers.empty();
            if (view)
                m_viewers.insert(viewer);
            else
                m_viewers.erase(viewer);
            if (!wasSending && !m_viewers.empty()) {
                // Created with the first sender and kept for later ones; OnControl injects input
                // through the same object.
                if (!m_x11)
                    m_x11 = std::make_shared<X11Screen>();
                // Window 0 stands for the whole desktop; m_window counts only in mode 1.
                m_sender = std::make_unique<ScreenSender>(m_ownId, m_x11,
                                                          m_mode == 1 ? m_window : 0, m_rate);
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
    if (header.kind == LoopbackWire::MediaScreenControl) {
        OnControl(header.mediaId, data);
        return;
    }
    if (header.kind == LoopbackWire::MediaScreen)
        OnPicture(header, data);
}

void ScreenShareStandIn::OnPicture(const LoopbackWire::MediaHeader &header,
                                   const QByteArray &data)
{
    {
        // A first check that spares decoding pictures of a sharer who is not being viewed. The
        // lock is dropped for the decoding, so that other calls are not held up by it.
        std::lock_guard lock(m_mutex);
        if (!m_viewed || header.mediaId != m_viewed)
            return;
    }
    const QImage picture = QImage::fromData(data);
    // A picture that cannot be decoded, or whose size differs from its header, is dropped and only
    // recorded.
    if (picture.isNull() || picture.width() != header.width
        || picture.height() != header.height) {
        Service().Record(QStringLiteral("ScreenPicture from=%1 unreadable").arg(header.mediaId));
        return;
    }
    std::uint64_t count = 0;
    {
        // Viewing may have ended while the picture was decoded. The check and the posts share
        // the lock with StopView, so its "no size" is never followed by a picture of this view.
        std::lock_guard lock(m_mutex);
        if (!m_viewed || header.mediaId != m_viewed)
            return;
        count = ++m_pictures;
        // StartView resets the stored size to an invalid one, so the first picture of a view
        // counts as resized. The size is posted before the frame, so the window learns it first.
        const bool resized = m_viewedSize != picture.size();
        m_viewedSize = picture.size();
        if (IMediaWindowHost *host = g_windowHost.load(); host && m_viewWindow) {
            if (resized)
                host->PostNotify(m_viewWindow, WM_SCREEN_REMOTE_SIZE, WPARAM(picture.width()),
                                 LPARAM(picture.height()));
            host->PostFrame(m_viewWindow, header.mediaId, picture, QRect());
        }
    }
    // Only the first picture of a view is recorded; StopView records the total.
    if (count == 1)
        Service().Record(QStringLiteral("ScreenPicture from=%1 %2x%3")
                             .arg(header.mediaId)
                             .arg(picture.width())
                             .arg(picture.height()));
}

// Carries out a viewer's input on the own screen. Conditions and copies are handled under the
// lock, the injection after it.
void ScreenShareStandIn::OnControl(std::uint16_t from, const QByteArray &data)
{
    std::uint16_t sharer = 0;
    ScreenControlMessage message;
    if (!ReadScreenControl(data, sharer, message))
        return;
    ScreenSender::Placement placement;
    std::shared_ptr<X11Screen> x11;
    {
        std::lock_guard lock(m_mutex);
        if (!m_ownId || sharer != m_ownId)
            return;
        // Only a viewer of the own screen, while control is allowed, and the accepted peer
        // when one was named.
        if (!m_controlAllowed || !m_viewers.count(from)
            || (m_controlPeer && from != m_controlPeer)) {
            Service().Record(QStringLiteral("ScreenControl refused from=%1").arg(from));
            return;
        }
        if (!m_sender || !m_x11)
            return;
        // Copied together, so the input still has a valid X11 object if the sender ends meanwhile.
        // Before the first picture the placement is empty, and the action comes out as None.
        placement = m_sender->LastPlacement();
        x11 = m_x11;
    }
    if (!x11->CanInject())
        return;
    const ScreenControlAction action =
        ScreenControlActionFor(message, placement.area, placement.picture);
    switch (action.kind) {
    case ScreenControlAction::None:
        return;
    case ScreenControlAction::Key:
        x11->Key(action.keysym, action.down);
        return;
    case ScreenControlAction::Wheel:
        // A wheel step in X11 is a press and release of button 4 or 5.
        x11->Button(action.button, true);
        x11->Button(action.button, false);
        return;
    case ScreenControlAction::Pointer:
        // Moved first, so that the press or release lands on the message's point. Button 0 is a
        // plain move.
        x11->MovePointer(action.point);
        if (action.button)
            x11->Button(action.button, action.down);
        break;
    }
    // Reached by pointer actions only; keys and wheel steps have returned.
    Service().Record(QStringLiteral("ScreenControl from=%1 message=0x%2 at %3,%4")
                         .arg(from)
                         .arg(message.message, 4, 16, QChar('0'))
                         .arg(action.point.x())
                         .arg(action.point.y()));
}

int ScreenShareStandIn::Login(const char *serverAddress, std::uint16_t port,
                              std::uint16_t ownUserId, std::uint32_t value,
                              IRemoteControlHandler *handler, HWND viewWindow)
{
    Service().WaitAnswer();
    const QString address = LoopbackText::Narrow(serverAddress, 38);
    Service().Record(QStringLiteral("ScreenLogin %1:%2 user=%3 value=%4")
                         .arg(address)
                         .arg(port)
                         .arg(ownUserId)
                         .arg(value));
    // Worked out now and passed to the queued task. Login itself returns 0 either way; the handler
    // learns the outcome as -1 or 0 through OnScreenLogin.
    const bool down = Service().IsConnectionDown() || !Service().FindServer(address);
    {
        std::lock_guard lock(m_link->mutex);
        m_link->handler = handler;
    }
    // A repeated login first drops the old registration, as otherwise both would receive every
    // frame.
    EndServerUse();
    // In the conference through a loopback server: the screen goes over that connection.
    if (ownUserId && Service().Media().IsAttached(ownUserId)) {
        // The callback captures `this`, so the registration must be removed before the object
        // dies; the destructor does that through EndServerUse. When the user is not attached, the
        // token stays 0, StartView and AskSharer do nothing and Send returns -1.
        const int token = Service().Media().Listen(
            0, [this](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
                OnMedia(header, data);
            });
        std::lock_guard lock(m_mutex);
        m_ownId = ownUserId;
        m_token = token;
    }
    {
        std::lock_guard lock(m_mutex);
        m_viewWindow = viewWindow;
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
        // A missing handler means there is no login to end, so a second Logout does nothing.
        std::lock_guard lock(m_link->mutex);
        if (!m_link->handler)
            return 0;
        m_link->handler = nullptr;
    }
    // Has to come before EndServerUse, which clears the token and the viewed id that StopView
    // needs to tell the sharer.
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

// Limits control to one peer; 0 lets any viewer control. Input is still refused until AllowControl
// permits it. Returns 1, unlike the neighbouring calls.
int ScreenShareStandIn::AcceptPeer(std::uint16_t peer)
{
    Service().Record(QStringLiteral("ScreenAcceptPeer %1").arg(peer));
    std::lock_guard lock(m_mutex);
    m_controlPeer = peer;
    return 1;
}

int ScreenShareStandIn::Slot5(std::int32_t value)
{
    Service().Record(QStringLiteral("ScreenSlot5 %1").arg(value));
    // The own screen is handed to the peer: it is sent as soon as the peer views it.
    {
        std::lock_guard lock(m_mutex);
        // The same flag Start sets, so a later Stop reports the end of sharing here too.
        m_started = true;
    }
    NotifyShare(0);
    return 0;
}

// Any value but 0 permits control. The peer named by AcceptPeer is kept, whereas EndControlled
// clears both.
int ScreenShareStandIn::AllowControl(std::int32_t allow)
{
    Service().Record(QStringLiteral("ScreenAllowControl %1").arg(allow));
    std::lock_guard lock(m_mutex);
    m_controlAllowed = allow != 0;
    return 0;
}

int ScreenShareStandIn::EndControlled()
{
    Service().Record(QStringLiteral("ScreenEndControlled"));
    std::lock_guard lock(m_mutex);
    m_controlAllowed = false;
    m_controlPeer = 0;
    return 0;
}

int ScreenShareStandIn::StartView(std::uint16_t sharerId, std::uint32_t value)
{
    Service().Record(QStringLiteral("ScreenStartView sharer=%1 value=%2").arg(sharerId).arg(value));
    std::uint16_t previous = 0;
    {
        std::lock_guard lock(m_mutex);
        // Nothing can be viewed without a session; the call still returns 0.
        if (!m_token)
            return 0;
        previous = std::exchange(m_viewed, sharerId);
        m_pictures = 0;
        m_viewedSize = QSize();
    }
    // Switching from one sharer to another releases the first. Asking for the same sharer again
    // only repeats the request, without a stop in between.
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
    HWND window = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Cleared under the lock that OnPicture takes for its second check, so a picture still
        // being decoded is discarded.
        viewed = std::exchange(m_viewed, 0);
        pictures = m_pictures;
        window = m_viewWindow;
        m_viewedSize = QSize();
        // The view window shows nothing once viewing ends.
        if (IMediaWindowHost *host = g_windowHost.load(); host && window && viewed)
            host->PostNotify(window, WM_SCREEN_REMOTE_SIZE, 0, 0);
    }
    // The sharer is told after the unlock, since AskSharer locks m_mutex itself. If nothing was
    // viewed, no message goes out.
    if (viewed) {
        Service().Record(
            QStringLiteral("ScreenView sharer=%1 pictures=%2").arg(viewed).arg(pictures));
        AskSharer(viewed, false);
    }
    return 0;
}

int ScreenShareStandIn::Configure(std::int32_t mode, std::int32_t value, std::int32_t rate,
                                  std::int32_t sharing)
{
    Service().Record(QStringLiteral("ScreenConfigure mode=%1 value=%2 rate=%3 sharing=%4")
                         .arg(mode)
                         .arg(value)
                         .arg(rate)
                         .arg(sharing));
    // Values are stored for the next sender; one already running keeps its own until Start
    // replaces it. Any mode but 1 becomes 3, and a rate outside 1 to 30 becomes 5. Mode 3 also
    // forgets the window, so going back to mode 1 needs a new SetWindow or the desktop is shared.
    std::lock_guard lock(m_mutex);
    m_mode = mode == 1 ? 1 : 3;
    m_rate = rate >= 1 && rate <= 30 ? rate : 5;
    if (m_mode == 3)
        m_window = 0;
    return 0;
}

int ScreenShareStandIn::SetWindow(std::uint32_t processId, std::uint32_t window)
{
    Service().Record(QStringLiteral("ScreenSetWindow pid=%1 window=%2").arg(processId).arg(window));
    // The own process names the room window, which is never what is shared.
    if (processId == std::uint32_t(QCoreApplication::applicationPid()))
        return 0;
    std::lock_guard lock(m_mutex);
    // Used only in mode 1, and by senders created from now on.
    m_window = window;
    return 0;
}

// Queued on the service thread, so the handler is not called from inside the client's own call.
// Start and Slot5 report 0, Stop reports 1.
void ScreenShareStandIn::NotifyShare(std::int32_t status)
{
    std::weak_ptr<Link> weak = m_link;
    Service().RunOnServiceThread(0, [weak, status] {
        const std::shared_ptr<Link> link = weak.lock();
        if (!link)
            return;
        std::lock_guard lock(link->mutex);
        if (link->handler)
            link->handler->OnScreenShare(status);
    });
}

int ScreenShareStandIn::Start(std::int32_t value)
{
    std::unique_ptr<ScreenSender> restarted;
    {
        std::lock_guard lock(m_mutex);
        m_started = true;
        Service().Record(QStringLiteral("ScreenStart value=%1 mode=%2 window=%3 rate=%4")
                             .arg(value)
                             .arg(m_mode)
                             .arg(m_window)
                             .arg(m_rate));
        // Viewers already watching get the new choice at once.
        if (m_sender) {
            // The new sender starts before the old one ends: the old one is destroyed on return,
            // when m_mutex is free again, because that joins its thread.
            restarted = std::move(m_sender);
            m_sender = std::make_unique<ScreenSender>(m_ownId, m_x11,
                                                      m_mode == 1 ? m_window : 0, m_rate);
        }
    }
    // Sharing runs: the client tells the conference, whose viewers then ask for the screen.
    NotifyShare(0);
    return 0;
}

int ScreenShareStandIn::Stop()
{
    Service().Record(QStringLiteral("ScreenStop"));
    bool was = false;
    {
        std::lock_guard lock(m_mutex);
        // Only the first Stop after a start notifies. The sender is not touched here; it ends when
        // the last viewer leaves or the session ends.
        was = std::exchange(m_started, false);
    }
    if (was)
        NotifyShare(1);
    return 0;
}

int ScreenShareStandIn::Paint(std::int32_t, std::int32_t, std::int32_t)
{
    // Pictures go to the view window as they arrive; the window paints the latest itself.
    return 0;
}

int ScreenShareStandIn::SetFitMode(std::uint8_t mode)
{
    // The view window fits the pictures it is given; the mode only reaches the journal.
    Service().Record(QStringLiteral("ScreenFitMode %1").arg(mode));
    return 0;
}

int ScreenShareStandIn::Send(const std::uint8_t *data, std::int32_t length)
{
    // The length is checked before the first byte is read. Only a whole input message is accepted;
    // anything else gives -1.
    if (!data || length != std::int32_t(sizeof(ScreenControlMessage))
        || data[0] != ScreenControl::kTypeInput)
        return -1;
    std::uint16_t own = 0;
    std::uint16_t viewed = 0;
    {
        std::lock_guard lock(m_mutex);
        own = m_token ? m_ownId : 0;
        viewed = m_viewed;
    }
    if (!own || !viewed)
        return -1;
    LoopbackWire::MediaHeader header;
    header.mediaId = own;
    header.kind = LoopbackWire::MediaScreenControl;
    // The sharer's id, low byte first, then the message: the 14 bytes ReadScreenControl expects at
    // the other end.
    QByteArray payload;
    payload.append(char(viewed & 0xFF));
    payload.append(char(viewed >> 8));
    payload.append(reinterpret_cast<const char *>(data), length);
    return Service().Media().Send(header, payload) ? 0 : -1;
}

// The host is kept outside the object, so it can be set before ScreenShare_Create and stays after
// a release. It is not owned; with null, pictures are still decoded but not posted.
void ScreenShareStandIn::SetWindowHost(IMediaWindowHost *host)
{
    g_windowHost.store(host);
}

QV_EXPORT void ScreenShare_SetWindowHost(IMediaWindowHost *host)
{
    ScreenShareStandIn::SetWindowHost(host);
}

QV_EXPORT IScreenShare *ScreenShare_Create()
{
    // Repeated calls return the same object until ScreenShare_Release; the caller must not delete
    // it.
    std::lock_guard lock(g_objectMutex);
    if (!g_object)
        g_object = std::make_unique<ScreenShareStandIn>();
    return g_object.get();
}

QV_EXPORT void ScreenShare_Release()
{
    // Declared before the lock, so the object is destroyed after g_objectMutex is released; its
    // destructor may wait for a frame or the sender's thread. Pointers from ScreenShare_Create are
    // invalid afterwards, and a release without an object does nothing.
    std::unique_ptr<ScreenShareStandIn> object;
    std::lock_guard lock(g_objectMutex);
    object = std::move(g_object);
}
