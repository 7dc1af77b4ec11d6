#pragma once

#include "video/LayoutHost.h"
#include "video/LayoutSync.h"
#include "video/XLayoutManager.h"

#include <QRect>

#include <memory>

class CDlgVideo;
class XMainFrame;
class QWidget;

// The room's video area as the controller wires it: the layout manager's windows inside the
// room window, the layout synchronisation, and the controller, the conference manager and the
// media manager behind the layout's interfaces. Made for one room, on the UI thread.
class XMainFrameVideo final : public ILayoutHost,
                              public ISyncCommandSender,
                              public IMediaBinding,
                              public ISyncRoom
{
public:
    // Works on the room window's video area when one is given, else on one of its own.
    explicit XMainFrameVideo(XMainFrame &frame, XLayoutManager *roomLayout = nullptr);
    ~XMainFrameVideo() override;

    XMainFrameVideo(const XMainFrameVideo &) = delete;
    XMainFrameVideo &operator=(const XMainFrameVideo &) = delete;

    // Makes the video windows in the room window and places them in `area`.
    void Create(QWidget *room, const QRect &area);
    void SetArea(const QRect &area);
    XLayoutManager &Layout() { return *m_layout; }
    XLayoutSync &Sync() { return *m_sync; }

    // ---- The participant panel's preview window (XMainFrameVideoPreview.cpp): one video
    // window of its own, a pop-up that the panel places beside itself.
    CDlgVideo *PreviewWindow();
    uint16_t PreviewMediaId() const;
    // Renders a participant's media id into the preview window (ending what it showed).
    void OpenPreview(uint16_t mediaId, uint32_t streamValue);
    // Ends the preview when it shows the media id, and hides the window.
    void ClosePreview(uint16_t mediaId);

    // ILayoutHost
    bool IsConfOpen() const override;
    bool IsSelfPrivileged() const override;
    int ConferenceMode() const override;
    bool IsOwnMediaId(uint16_t mediaId) const override;
    bool IsConferenceMember(uint16_t mediaId) const override;
    QString DisplayName(uint16_t userId) const override;
    ParticipantState Participant(uint16_t userId) const override;
    int SpeakerCount() const override;
    int SpeakerMaximum() const override;
    // The windows that show another participant's video.
    int ReceivedVideoCount() const override;
    int VideoMaximum() const override;
    bool IsRoomMinimized() const override;
    // The participant video the chair broadcast (0x553) leads: it takes window 0.
    uint16_t LeadMediaId() const override;
    bool IsAutoCycle() const override;
    bool IsSyncedLayout() const override;
    bool IsNoVideo() const override;
    std::vector<uint16_t> OrderedIds() const override;
    bool IsShown(uint16_t mediaId) const override;
    int PositionCounter() const override { return m_nPositionCounter; }
    void SetPositionCounter(int value) override { m_nPositionCounter = value; }
    ST_SYNCWNDLAYOUT *CurrentRecord() override { return &m_sync->Current(); }
    HWND RoomWindow() const override;
    void SendSyncWndLayout(bool send) override { m_sync->SendSyncWndLayout(send); }
    void ShowVideo(uint16_t mediaId) override { m_sync->UpdateVideoWnd(mediaId); }
    void CloseVideo(uint16_t mediaId) override { m_sync->CloseVideoWndByMediaId(mediaId); }
    void StopMedia(uint16_t mediaId) override { Stop(mediaId); }
    void SetVideoPaused(uint16_t mediaId, bool paused) override;
    void SetVideoRect(uint16_t mediaId, const QRect &rect) override;
    void AwardSpeak(uint16_t userId, uint8_t state) override;
    void SwitchVideo(uint16_t mediaId, bool on) override;
    void SendChannelRequest(uint16_t userId, uint8_t channel) override;
    void SetControlBarToolbarFlag(int flag) override;
    void ShowMessage(const QString &text) override;
    bool SendCameraCommand(uint16_t userId, uint16_t subCommand,
                           const QByteArray &data) override;
    void ControlOwnCamera(unsigned channel, int action) override;
    void BeginDragMove(const QPoint &start) override { m_dragStart = start; }
    void EndDragMove(const QPoint &start, const QPoint &end, bool dropped) override;
    void LocateUser(uint16_t userId) override;
    // The video menu's device settings open the room's device dialog (XMainFrameDeviceDialog.cpp).
    void ShowDeviceSettings(uint16_t mediaId) override;

    // The video rotation (the engine the automatic-rotation switch chooses)
    bool IsReservedForRotation(const CDlgVideo *window) const override;
    void ReturnToRotation(uint16_t mediaId) override;
    void TakeFromRotation(uint16_t mediaId) override;
    void JoinRotation(CDlgVideo *window, int placeIndex) override;
    void LeaveRotation(CDlgVideo *window) override;
    void ClearShownId(int placeIndex) override;
    void RotationSlot(uint16_t mediaId) override { TakeFromRotation(mediaId); }
    void RemoveFromRotation(uint16_t mediaId) override;
    bool IsMonitorMode() const override;
    int RotationCandidateCount() const override;
    void RotationStarted() override;
    void RotationStopped() override;

    // ISyncCommandSender
    bool IsChair() const override;
    bool SendConfCommand(uint16_t toUser, uint16_t code, const void *data,
                         uint16_t length) override;

    // IMediaBinding
    bool HasSource(uint16_t mediaId) const override;
    void Render(uint16_t mediaId, uint32_t streamValue, HWND window,
                UINT notifyMessage) override;
    void Stop(uint16_t mediaId) override;
    uintptr_t CaptionHandle(uint16_t mediaId) override;
    void StartAudio(uint16_t userId, uint32_t streamValue) override;

    // ISyncRoom
    uint16_t OwnUserId() const override;
    uint16_t PresenterId() const override;
    uint16_t LayoutSenderId() const override;
    void TellLayoutStaysOwn(uint16_t presenterId) override;
    QString FormatUserName(uint16_t mediaId) const override;
    void ApplyRoomLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record) override;
    void FullVideo(uint16_t mediaId, bool on) override;
    void SetControlBarFullScreen(uint8_t productType) override;
    int ViewState() const override;
    bool IsRemoteControl() const override;
    int MediaPlayState() const override;
    uint16_t RoomValue2() const override;
    bool IsAutoRotation() const override { return IsAutoCycle(); }
    void MarkShown(uint16_t mediaId, bool shown) override;
    void CloseUserVideo(uint16_t mediaId) override;
    // A received layout's starts and stops go through the conference manager, which opens the
    // source with the server or closes its window.
    void DeferMedia(uint16_t mediaId, bool start) override;
    // The broadcaster's audio plays when he is not a speaker already (his audio runs then) and
    // is in the own chat group.
    bool WantsBroadcastAudio(uint16_t userId) const override;

private:
    XMainFrame &m_frame;
    std::unique_ptr<XLayoutManager> m_ownLayout;   // only without a room window's video area
    XLayoutManager *m_layout;
    std::unique_ptr<XLayoutSync> m_sync;
    std::unique_ptr<CDlgVideo> m_preview;
    QPoint m_dragStart;
    int m_nPositionCounter = 0;
};
