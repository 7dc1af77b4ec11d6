#pragma once

#include "video/LayoutHost.h"
#include "video/LayoutSync.h"
#include "video/XLayoutManager.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

namespace LayoutTest {

// A moving test picture: a colour per participant, a bar that travels with `tick` and the
// participant's number.
QImage TestPicture(uint16_t mediaId, int tick, const QSize &size = QSize(320, 240));

// The room controller as far as the video area needs it: records what was asked of it.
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
    QWidget *Room() const { return m_room.get(); }
    XLayoutManager &Layout() { return *m_layout; }
    XLayoutSync &Sync() { return *m_sync; }
    // Posts one picture to every window that shows a source, as the media library does.
    void PostPictures(int tick);

    // ILayoutHost
    bool IsConfOpen() const override { return confOpen; }
    bool IsSelfPrivileged() const override { return privileged; }
    int ConferenceMode() const override { return conferenceMode; }
    QString DisplayName(uint16_t userId) const override;
    ParticipantState Participant(uint16_t userId) const override;
    int SpeakerCount() const override { return speakers; }
    int SpeakerMaximum() const override { return speakerMax; }
    int ReceivedVideoCount() const override { return received; }
    int VideoMaximum() const override { return videoMax; }
    uint16_t LeadMediaId() const override { return leadId; }
    bool IsSyncedLayout() const override { return synced; }
    ST_SYNCWNDLAYOUT *CurrentRecord() override { return &m_sync->Current(); }
    void SendSyncWndLayout(bool send) override { m_sync->SendSyncWndLayout(send); }
    void CloseVideo(uint16_t mediaId) override { m_sync->CloseVideoWndByMediaId(mediaId); }
    void ShowVideo(uint16_t mediaId) override { m_sync->UpdateVideoWnd(mediaId); }
    void StopMedia(uint16_t mediaId) override { stopped.push_back(mediaId); }
    void AwardSpeak(uint16_t userId, uint8_t state) override;
    void SwitchVideo(uint16_t mediaId, bool on) override;
    void SendChannelRequest(uint16_t userId, uint8_t channel) override;
    void ShowMessage(const QString &text) override { messages.push_back(text); }

    // ISyncCommandSender
    bool IsChair() const override { return chair; }
    bool SendConfCommand(uint16_t toUser, uint16_t code, const void *data,
                         uint16_t length) override;

    // IMediaBinding
    bool HasSource(uint16_t mediaId) const override { return mediaId != 0; }
    void Render(uint16_t mediaId, uint32_t streamValue, HWND window, UINT notify) override;
    void Stop(uint16_t mediaId) override { stopped.push_back(mediaId); }
    uintptr_t CaptionHandle(uint16_t mediaId) override { return mediaId; }

    // ISyncRoom
    uint16_t OwnUserId() const override { return ownId; }
    QString FormatUserName(uint16_t mediaId) const override
    {
        return DisplayName(mediaId & 0xFFF8);
    }

    struct Sent
    {
        uint16_t toUser;
        uint16_t code;
        QByteArray data;
    };
    struct Rendered
    {
        uint16_t mediaId;
        HWND window;
        UINT notify;
    };

    bool confOpen = false;
    bool privileged = false;
    int conferenceMode = 0;
    bool chair = false;
    bool synced = false;
    uint16_t leadId = 0;
    uint16_t ownId = 8;
    int speakers = 0;
    int speakerMax = 4;
    int received = 0;
    int videoMax = 16;
    ParticipantState participant;
    std::vector<Sent> sent;
    std::vector<Rendered> rendered;
    std::vector<uint16_t> stopped;
    std::vector<std::pair<uint16_t, uint8_t>> awarded;
    std::vector<std::pair<uint16_t, bool>> switched;
    std::vector<std::pair<uint16_t, uint8_t>> channelRequests;
    std::vector<QString> messages;

private:
    std::unique_ptr<QWidget> m_room;
    std::unique_ptr<XLayoutManager> m_layout;
    std::unique_ptr<XLayoutSync> m_sync;
};

} // namespace LayoutTest
