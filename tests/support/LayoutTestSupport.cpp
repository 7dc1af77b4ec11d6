/*
 * Paints numbered test pictures and implements the parts of a fake room controller that do more
 * than return a field. CreateRoom hands the controller to the layout manager as its host and to
 * the layout sync for its other three roles, so their calls come back to one object that tests can
 * inspect. PostPictures and a completed drop use the layout manager unchecked, so CreateRoom has
 * to run first.
 */
#include "support/LayoutTestSupport.h"

#include "media/VideoMessages.h"

#include <QPainter>

namespace LayoutTest {

QImage TestPicture(uint16_t mediaId, int tick, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The low three bits are dropped, so ids 8 to 15 all belong to user 1 and share hue 47; user 8
    // wraps to 376 % 360 = 16.
    const int user = mediaId >> 3;
    const QColor base = QColor::fromHsv((user * 47) % 360, 120, 200);
    image.fill(base);
    QPainter painter(&image);
    const int barWidth = size.width() / 6;
    // At width 320 the bar is 53 wide and x runs from -53 to 319: tick 0 hides it left of the
    // picture, tick 10 puts it at 17.
    const int x = (tick * 7) % (size.width() + barWidth) - barWidth;
    painter.fillRect(QRect(x, 0, barWidth, size.height()), base.darker(160));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 4);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(user));
    return image;
}

FakeController::FakeController() = default;

FakeController::~FakeController()
{
    // The sync was built on a reference to the layout manager, so it goes first; Destroy then runs
    // while the room widget still exists.
    m_sync.reset();
    if (m_layout)
        m_layout->Destroy();
}

void FakeController::CreateRoom(const QSize &size)
{
    m_room = std::make_unique<QWidget>();
    m_room->resize(size);
    m_room->setAutoFillBackground(true);
    m_layout = std::make_unique<XLayoutManager>(this);
    m_sync = std::make_unique<XLayoutSync>(*m_layout, *this, *this, *this);
    m_layout->Create(m_room.get());
    // Area 0 is emptied and area 1 takes the whole room.
    m_layout->SetRect(0, 0, 0, 0, 0);
    m_layout->SetRect(1, 0, 0, size.width(), size.height());
}

void FakeController::PostPictures(int tick)
{
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = m_layout->GetVideoWnd(i);
        // A missing window counts as id 0 and is skipped. Pictures are posted, not sent, so they
        // arrive only once messages are processed.
        const uint16_t id = window ? window->GetSourceId() : 0;
        if (id != 0)
            ::PostMessage(window->GetSafeHwnd(), WM_VIDEO_FRAME, id, 0,
                          MakeMessageData(CVideoFrame::OfImage(TestPicture(id, tick), id)));
    }
}

bool FakeController::IsOwnMediaId(uint16_t mediaId) const
{
    return ownMediaIds.count(mediaId) != 0;
}

bool FakeController::IsConferenceMember(uint16_t mediaId) const
{
    return mediaId != 0;
}

bool FakeController::IsReservedForRotation(const CDlgVideo *window) const
{
    return m_rotationWindows.count(window) != 0;
}

bool FakeController::IsShown(uint16_t mediaId) const
{
    return shownIds.count(mediaId) != 0;
}

void FakeController::SetVideoPaused(uint16_t mediaId, bool pause)
{
    paused.emplace_back(mediaId, pause);
}

void FakeController::JoinRotation(CDlgVideo *window, int placeIndex)
{
    m_rotationWindows.insert(window);
    joined.push_back(placeIndex);
}

void FakeController::LeaveRotation(CDlgVideo *window)
{
    // The count rises even for a window that never joined.
    m_rotationWindows.erase(window);
    ++left;
}

bool FakeController::SendCameraCommand(uint16_t userId, uint16_t subCommand,
                                       const QByteArray &data)
{
    cameraSent.emplace_back(userId, subCommand, data);
    return true;
}

void FakeController::ControlOwnCamera(unsigned channel, int action)
{
    ownCamera.emplace_back(channel, action);
}

void FakeController::EndDragMove(const QPoint &start, const QPoint &end, bool dropped)
{
    // A cancelled drag is recorded too, but only a drop swaps windows.
    drops.push_back({start, end, dropped});
    if (dropped)
        m_layout->SwapVideoByPoint(start.x(), start.y(), end.x(), end.y(), CurrentRecord());
}

void FakeController::ApplyRoomLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record)
{
    XLayoutSync::ApplyVideoAreaLayout(layout, record);
}

void FakeController::SetControlBarFullScreen(uint8_t productType)
{
    controlBarModes.push_back(productType);
}

void FakeController::MarkShown(uint16_t mediaId, bool shown)
{
    if (shown)
        shownIds.insert(mediaId);
    else
        shownIds.erase(mediaId);
}

QString FakeController::DisplayName(uint16_t userId) const
{
    return QStringLiteral("User %1").arg(userId >> 3);
}

ParticipantState FakeController::Participant(uint16_t) const
{
    return participant;
}

void FakeController::AwardSpeak(uint16_t userId, uint8_t state)
{
    awarded.emplace_back(userId, state);
}

void FakeController::SwitchVideo(uint16_t mediaId, bool on)
{
    switched.emplace_back(mediaId, on);
}

void FakeController::SendChannelRequest(uint16_t userId, uint8_t channel)
{
    channelRequests.emplace_back(userId, channel);
}

bool FakeController::SendConfCommand(uint16_t toUser, uint16_t code, const void *data,
                                     uint16_t length)
{
    // The bytes are copied, so the record outlives the caller's buffer, and a command that
    // sendThrough refuses is still listed.
    sent.push_back({toUser, code, QByteArray(static_cast<const char *>(data), length)});
    return !sendThrough || sendThrough(toUser, code, data, length);
}

void FakeController::Render(uint16_t mediaId, uint32_t, HWND window, UINT notify)
{
    rendered.push_back({mediaId, window, notify});
}

} // namespace LayoutTest
