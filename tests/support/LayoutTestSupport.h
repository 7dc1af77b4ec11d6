/*
 * Declares a fake controller that lets the real layout manager and layout sync run in a test
 * without a conference behind them. Requests from the two arrive through four interfaces:
 * questions are answered from public fields, most orders are appended to public vectors, and a few
 * are passed on to the sync, which works on the same layout manager. A test calls CreateRoom, sets
 * the answer fields it needs, drives Layout() or Sync(), and then reads the records. Some fields
 * serve both sides, such as shownIds and positionCounter, which the code under test can change as
 * well.
 */
#pragma once

#include "video/LayoutHost.h"
#include "video/LayoutSync.h"
#include "video/XLayoutManager.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace LayoutTest {

// A moving test picture: a colour per participant, a bar that travels with `tick` and the
// participant's number.
QImage TestPicture(uint16_t mediaId, int tick, const QSize &size = QSize(320, 240));

// The room controller as far as the video area needs it (the layout manager's host, the layout
// synchronisation's sender, media and room): answers from its fields and records what was
// asked of it. A test sets the fields it needs.
class FakeController : public ILayoutHost,
                       public ISyncCommandSender,
                       public IMediaBinding,
                       public ISyncRoom
{
public:
    FakeController();
    ~FakeController() override;

    // Builds a room window of `size` with the layout manager's windows in it, the video area
    // filling it.
    void CreateRoom(const QSize &size = QSize(1000, 600));
    // Null until CreateRoom has run; the controller keeps ownership, so the pointer must not be
    // deleted or used after the controller is gone.
    QWidget *Room() const { return m_room.get(); }
    // Layout() and Sync() dereference their pointers unchecked, so both are valid only after
    // CreateRoom.
    XLayoutManager &Layout() { return *m_layout; }
    XLayoutSync &Sync() { return *m_sync; }
    // Posts one picture to every window that shows a source, as the media library does.
    void PostPictures(int tick);

    // ILayoutHost
    bool IsConfOpen() const override { return confOpen; }
    bool IsSelfPrivileged() const override { return privileged; }
    int ConferenceMode() const override { return conferenceMode; }
    bool IsOwnMediaId(uint16_t mediaId) const override;
    uint16_t OwnUserId() const override { return ownId; }
    uint16_t PresenterId() const override { return presenterId; }
    uint16_t LayoutSenderId() const override { return senderId; }
    void TellLayoutStaysOwn(uint16_t presenter) override { toldKept.push_back(presenter); }
    bool IsConferenceMember(uint16_t mediaId) const override;
    QString DisplayName(uint16_t userId) const override;
    ParticipantState Participant(uint16_t userId) const override;
    int SpeakerCount() const override { return speakers; }
    int SpeakerMaximum() const override { return speakerMax; }
    int ReceivedVideoCount() const override { return received; }
    int VideoMaximum() const override { return videoMax; }
    bool IsRoomMinimized() const override { return minimized; }
    uint16_t LeadMediaId() const override { return leadId; }
    bool IsAutoCycle() const override { return autoCycle; }
    bool IsSyncedLayout() const override { return synced; }
    bool IsNoVideo() const override { return noVideo; }
    bool IsReservedForRotation(const CDlgVideo *window) const override;
    // Hands out a copy, so a caller iterating over the result is unaffected when a test changes
    // orderedIds.
    std::vector<uint16_t> OrderedIds() const override { return orderedIds; }
    bool IsShown(uint16_t mediaId) const override;
    int PositionCounter() const override { return positionCounter; }
    void SetPositionCounter(int value) override { positionCounter = value; }
    // The record is the sync's own, so the layout manager sees the same one a test reaches through
    // Sync(). Needs CreateRoom first.
    ST_SYNCWNDLAYOUT *CurrentRecord() override { return &m_sync->Current(); }
    HWND RoomWindow() const override { return roomWindow; }
    // This call and the next two are forwarded to the sync instead of being recorded. A request
    // from the layout manager thus passes through the host into the sync; look for its effects in
    // the windows or in the records the sync causes, such as rendered and sent.
    void SendSyncWndLayout(bool send) override { m_sync->SendSyncWndLayout(send); }
    void ShowVideo(uint16_t mediaId) override { m_sync->UpdateVideoWnd(mediaId); }
    void CloseVideo(uint16_t mediaId) override { m_sync->CloseVideoWndByMediaId(mediaId); }
    void SetVideoPaused(uint16_t mediaId, bool paused) override;
    // Overwrites the earlier rectangle of the same id, so neither the number of calls nor their
    // order can be read from the map.
    void SetVideoRect(uint16_t mediaId, const QRect &rect) override { videoRects[mediaId] = rect; }
    void StopMedia(uint16_t mediaId) override { stopped.push_back(mediaId); }
    void ReturnToRotation(uint16_t mediaId) override { returned.push_back(mediaId); }
    void TakeFromRotation(uint16_t mediaId) override { taken.push_back(mediaId); }
    void JoinRotation(CDlgVideo *window, int placeIndex) override;
    void LeaveRotation(CDlgVideo *window) override;
    int RotationCandidateCount() const override { return candidates; }
    void RotationStarted() override { ++rotationStarts; }
    void RotationStopped() override { ++rotationStops; }
    void ClearShownId(int placeIndex) override { clearedPlaces.push_back(placeIndex); }
    void ShowDeviceSettings(uint16_t mediaId) override { deviceSettings.push_back(mediaId); }
    void AwardSpeak(uint16_t userId, uint8_t state) override;
    void SwitchVideo(uint16_t mediaId, bool on) override;
    void SendChannelRequest(uint16_t userId, uint8_t channel) override;
    void SetControlBarToolbarFlag(int flag) override { toolbarFlags.push_back(flag); }
    void ShowMessage(const QString &text) override { messages.push_back(text); }
    bool SendCameraCommand(uint16_t userId, uint16_t subCommand,
                           const QByteArray &data) override;
    void ControlOwnCamera(unsigned channel, int action) override;
    void BeginDragMove(const QPoint &start) override { dragStarts.push_back(start); }
    // Swaps the windows under the points when dropped, as the controller does.
    void EndDragMove(const QPoint &start, const QPoint &end, bool dropped) override;
    void LocateUser(uint16_t userId) override { located.push_back(userId); }

    // ISyncCommandSender
    bool IsChair() const override { return chair; }
    // Recorded; handed on to `sendThrough` when a test set it.
    bool SendConfCommand(uint16_t toUser, uint16_t code, const void *data,
                         uint16_t length) override;

    // IMediaBinding
    bool HasSource(uint16_t mediaId) const override { return mediaId != 0; }
    void Render(uint16_t mediaId, uint32_t streamValue, HWND window, UINT notify) override;
    void Stop(uint16_t mediaId) override { stopped.push_back(mediaId); }
    // The id serves as its own handle, so different ids get different handles and only id 0 gives
    // 0.
    uintptr_t CaptionHandle(uint16_t mediaId) override { return mediaId; }
    void StartAudio(uint16_t userId, uint32_t) override { audioStarted.push_back(userId); }

    // ISyncRoom
    QString FormatUserName(uint16_t mediaId) const override
    {
        // Clears the low three bits to get from a media id to its user: 1001 becomes 1000, which
        // DisplayName turns into "User 125".
        return DisplayName(mediaId & 0xFFF8);
    }
    // The video area only: the room of these tests has no panels.
    void ApplyRoomLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record) override;
    void FullVideo(uint16_t mediaId, bool on) override { fullVideos.emplace_back(mediaId, on); }
    void SetControlBarFullScreen(uint8_t productType) override;
    bool IsMonitorMode() const override { return monitorMode; }
    int ViewState() const override { return viewState; }
    bool IsRemoteControl() const override { return remoteControl; }
    int MediaPlayState() const override { return mediaPlayState; }
    uint16_t RoomValue2() const override { return roomValue2; }
    // Shares its field with IsAutoCycle, so the host and the sync's room cannot disagree about
    // rotation.
    bool IsAutoRotation() const override { return autoCycle; }
    void RotationSlot(uint16_t mediaId) override { taken.push_back(mediaId); }
    void RemoveFromRotation(uint16_t mediaId) override { taken.push_back(mediaId); }
    void MarkShown(uint16_t mediaId, bool shown) override;
    void CloseUserVideo(uint16_t mediaId) override { previewsClosed.push_back(mediaId); }
    void DeferMedia(uint16_t mediaId, bool start) override { deferred.emplace_back(mediaId, start); }
    bool WantsBroadcastAudio(uint16_t) const override { return broadcastAudio; }

    // One command as it was passed to SendConfCommand, with its own copy of the payload.
    struct Sent
    {
        uint16_t toUser;
        uint16_t code;
        QByteArray data;
    };
    // One Render call without its stream value, which is not kept.
    struct Rendered
    {
        uint16_t mediaId;
        HWND window;
        UINT notify;
    };
    // One finished drag; start and end are kept as given, also when dropped is false and nothing
    // was swapped.
    struct Drop
    {
        QPoint start;
        QPoint end;
        bool dropped;
    };

    // ---- Answers
    bool confOpen = false;
    bool privileged = false;
    int conferenceMode = 0;
    bool chair = false;
    bool synced = false;
    bool autoCycle = false;
    bool noVideo = false;
    bool minimized = false;
    bool monitorMode = false;
    bool remoteControl = false;
    bool broadcastAudio = false;
    int viewState = 0;
    int mediaPlayState = 0;
    uint16_t roomValue2 = 1;
    uint16_t leadId = 0;
    // Low three bits clear, as in a user id: 8 >> 3 makes this "User 1".
    uint16_t ownId = 8;
    uint16_t presenterId = 0;
    uint16_t senderId = 0;   // who sent the layout followed
    // The presenters for whom the chair was told that his layout stays his own.
    std::vector<uint16_t> toldKept;
    // The counts and maxima here are independent numbers. Nothing derives them from the windows or
    // enforces the limits, so a test for a full room sets both sides, for example speakers = 4
    // with speakerMax = 4.
    int speakers = 0;
    int speakerMax = 4;
    int received = 0;
    int videoMax = 16;
    int candidates = 0;
    int positionCounter = 0;
    // CreateRoom does not fill this in; RoomWindow() answers null until a test sets it.
    HWND roomWindow = nullptr;
    // Not linked to ownId: a test that wants the own user's video recognised has to insert its id
    // here too.
    std::set<uint16_t> ownMediaIds;
    ParticipantState participant;
    std::vector<uint16_t> orderedIds;
    // Both answer and record: a test may fill it beforehand, and MarkShown adds and removes ids
    // during the run.
    std::set<uint16_t> shownIds;
    // Called after the command was recorded, and its result becomes that of SendConfCommand; when
    // empty, sending succeeds. The data pointer is the sender's, so a function that keeps the
    // bytes must copy them.
    std::function<bool(uint16_t, uint16_t, const void *, uint16_t)> sendThrough;

    // ---- What was asked
    std::vector<Sent> sent;
    // The vectors grow in call order and nothing in this class clears them, so a test that checks
    // a single step clears them before it or compares sizes. The order between calls in different
    // vectors is not kept.
    std::vector<Rendered> rendered;
    // Filled by both StopMedia (the host) and Stop (the media binding), so one id may appear
    // twice.
    std::vector<uint16_t> stopped;
    std::vector<uint16_t> returned;
    // Collects TakeFromRotation, RotationSlot and RemoveFromRotation alike; an entry does not tell
    // which of them was called.
    std::vector<uint16_t> taken;
    std::vector<int> clearedPlaces;
    std::vector<uint16_t> deviceSettings;
    std::vector<std::pair<uint16_t, uint8_t>> awarded;
    std::vector<std::pair<uint16_t, bool>> switched;
    std::vector<std::pair<uint16_t, bool>> paused;
    std::map<uint16_t, QRect> videoRects;       // the last rectangle each id was given
    std::vector<std::pair<uint16_t, uint8_t>> channelRequests;
    std::vector<int> toolbarFlags;
    std::vector<QString> messages;
    std::vector<std::tuple<uint16_t, uint16_t, QByteArray>> cameraSent;
    std::vector<std::pair<unsigned, int>> ownCamera;
    std::vector<QPoint> dragStarts;
    std::vector<Drop> drops;
    std::vector<uint16_t> located;
    // Place indices in order of joining; a window that joins twice adds two entries here but only
    // one to m_rotationWindows.
    std::vector<int> joined;
    int left = 0;
    int rotationStarts = 0;
    int rotationStops = 0;
    std::vector<std::pair<uint16_t, bool>> fullVideos;
    std::vector<uint8_t> controlBarModes;
    std::vector<uint16_t> previewsClosed;
    std::vector<std::pair<uint16_t, bool>> deferred;
    std::vector<uint16_t> audioStarted;

private:
    // Members are destroyed from the last to the first, so the sync goes before the layout manager
    // it refers to, and that before the room widget holding its windows. Keep this order.
    std::unique_ptr<QWidget> m_room;
    std::unique_ptr<XLayoutManager> m_layout;
    std::unique_ptr<XLayoutSync> m_sync;
    // Windows between JoinRotation and LeaveRotation, which IsReservedForRotation looks up. The
    // pointers are only compared, never followed or deleted.
    std::set<const CDlgVideo *> m_rotationWindows;
};

} // namespace LayoutTest
