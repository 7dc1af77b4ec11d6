// The room's media side as the controller carries it out: the network samples, the own
// transmission and captures, the devices and the audio engine, participants' sources and
// audio, the local recorder on the channels, the media-play window and the sound effects.
#include "controller/XMainFrame.h"

#include "conference/NetQualityTable.h"

#include "chat/DlgChat.h"
#include "chat/SoundEffects.h"
#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "interfaces/IAudioEngine.h"
#include "interfaces/IMediaChannel.h"
#include "media/XMediaManager.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/DlgMediaPlay.h"

namespace {

// What the media-play window asks of the controller.
class RoomMediaPlayHost final : public IMediaPlayHost
{
public:
    explicit RoomMediaPlayHost(XMainFrame &frame) : m_frame(frame) {}

    XMediaManager *MediaManager() const override { return m_frame.GetMediaManager(); }
    bool IsConfMode2() const override { return m_frame.IsConfMode2(); }
    uint16_t OwnUserId() const override { return m_frame.GetSelfUserId(); }
    void StartMediaShare() override { m_frame.Conference().Share().StartMediaShare(); }
    void BroadcastMediaId(uint16_t mediaId, bool on) override
    {
        if (XConfManager *conf = m_frame.GetConfManager())
            conf->CallCsSlot22(mediaId, on ? 1 : 0);
    }
    void SetBroadcastMediaId(uint16_t mediaId) override { m_frame.m_wBroadcastVideoId = mediaId; }
    uint16_t ChannelUser() const override { return m_frame.m_wMediaChannelUser; }
    void SetChannelUser(uint16_t userId) override { m_frame.m_wMediaChannelUser = userId; }
    bool MayStopReceiving(uint16_t userId) const override
    {
        XConfManager *conf = m_frame.GetConfManager();
        if (!conf)
            return false;
        bool may = false;
        conf->GetUserRecordCopy(userId, [&may](ST_USER_ITEM_DEPT *user) {
            // Byte 101 of the record: the participant's extra flag.
            may = user && user->floorState != 2 && user->reserved92[9] == 0;
        });
        return may;
    }
    void ShowMessage(const QString &text) override
    {
        m_frame.ShowMessageBox(GetLangString(1), text, 0);
    }

private:
    XMainFrame &m_frame;
};

} // namespace

// ---- Network samples, own transmission, captures ------------------------------------------

std::vector<uint8_t> XMainFrame::QueryNetSamples()
{
    XMediaManager *media = GetMediaManager();
    return media ? media->QueryAudioLevels() : std::vector<uint8_t>();
}

void XMainFrame::SmartAdjust(int on, int apply)
{
    NetQualityTable::SetNetTipOn(on != 0);
    QV_LOG_INFO("smart adjustment %s", on ? "on" : "off");
    if (apply)
        OnNetGrade(m_wNetGrade);
}

void XMainFrame::OnNetGrade(uint16_t grade)
{
    m_wNetGrade = grade;
    XMediaManager *media = GetMediaManager();
    if (!media)
        return;
    // A poor network lowers what the own cameras send; a good one gives it back, and a fair
    // one keeps what is sent (so that the video does not go up and down at the edge).
    if (!NetQualityTable::IsNetTipOn())
        media->SetSendReduced(false);
    else if (grade == 0)
        media->SetSendReduced(true);
    else if (grade >= 2)
        media->SetSendReduced(false);
}

void XMainFrame::SetOwnTransmission(bool on)
{
    if (XMediaManager *media = GetMediaManager())
        media->SetOwnVideoState(on ? 1 : 0);
}

void XMainFrame::StartVideoCapture()
{
    if (XMediaManager *media = GetMediaManager())
        media->StartVideoCapture();
}

void XMainFrame::MarkCapturesActive()
{
    if (XMediaManager *media = GetMediaManager())
        media->MarkCapturesActive();
}

void XMainFrame::ExitMedia()
{
    if (XMediaManager *media = GetMediaManager())
        media->Exit();
}

void XMainFrame::SetChannelRecordHandler(int channel, IRecordHandler *handler)
{
    XMediaManager *media = GetMediaManager();
    if (IMediaChannel *object = media ? media->Channel(channel) : nullptr)
        object->SetRecordHandler(handler ? 1 : 0, handler);
}

// ---- Devices ---------------------------------------------------------------------------

int XMainFrame::GetCameraCount() const
{
    const XMediaManager *media = GetMediaManager();
    return media ? media->Library().CameraCount() : 0;
}

int XMainFrame::GetCaptureDeviceCount() const
{
    const XMediaManager *media = GetMediaManager();
    return media ? media->Library().CaptureDeviceCount() : 0;
}

int XMainFrame::GetPlaybackDeviceCount() const
{
    const XMediaManager *media = GetMediaManager();
    return media ? media->Library().PlaybackDeviceCount() : 0;
}

int XMainFrame::DropRemovedCaptures()
{
    XMediaManager *media = GetMediaManager();
    return media ? media->DropRemovedCaptures() : 0;
}

bool XMainFrame::HasAudioEngine() const
{
    const XMediaManager *media = GetMediaManager();
    return media && media->GetAudioEngine();
}

void XMainFrame::SelectCaptureDevice(int index)
{
    XMediaManager *media = GetMediaManager();
    if (IAudioEngine *audio = media ? media->GetAudioEngine() : nullptr)
        audio->StartCapture(std::uint8_t(index));
}

void XMainFrame::StopCaptureDevice()
{
    XMediaManager *media = GetMediaManager();
    if (IAudioEngine *audio = media ? media->GetAudioEngine() : nullptr)
        audio->StopCapture();
}

void XMainFrame::SelectPlaybackDevice(int index)
{
    XMediaManager *media = GetMediaManager();
    if (IAudioEngine *audio = media ? media->GetAudioEngine() : nullptr)
        audio->InitPlayback(std::uint8_t(index));
}

void XMainFrame::StopPlaybackDevice()
{
    XMediaManager *media = GetMediaManager();
    if (IAudioEngine *audio = media ? media->GetAudioEngine() : nullptr)
        audio->StopPlayback();
}

QString XMainFrame::AudioEndpointId(int flow, int index) const
{
    QString id;
    XMediaManager::EnumAudioEndpoints(id, index, flow, 1);
    return id;
}

int XMainFrame::AudioEndpointIndex(int flow, const QString &id) const
{
    QString name = id;
    int index = -2;
    XMediaManager::EnumAudioEndpoints(name, index, flow, 2);
    return index;
}

// ---- Participants' sources and audio ------------------------------------------------------

void XMainFrame::OpenMediaSource(uint16_t mediaId, uint32_t streamValue)
{
    if (XMediaManager *media = GetMediaManager())
        media->StartReceive(mediaId, streamValue);
}

void XMainFrame::CloseMediaSource(uint16_t mediaId)
{
    if (XMediaManager *media = GetMediaManager())
        media->StopReceive(mediaId);
}

void XMainFrame::StartUserAudio(uint16_t userId, uint32_t value)
{
    if (XMediaManager *media = GetMediaManager())
        media->StartReceive(userId, value);
}

void XMainFrame::StopUserAudio(uint16_t userId)
{
    if (XMediaManager *media = GetMediaManager())
        media->StopReceive(userId);
}

// ---- The media-play window -------------------------------------------------------------

IMediaPlayHost *XMainFrame::MediaPlayHost()
{
    if (!m_pMediaPlayHost)
        m_pMediaPlayHost = std::make_unique<RoomMediaPlayHost>(*this);
    return m_pMediaPlayHost.get();
}

CDlgMediaPlay *XMainFrame::GetMediaPlayWindow() const
{
    return m_room ? m_room->GetLayoutManager().GetMediaPlayDlg() : nullptr;
}

bool XMainFrame::HasMediaPlayWindow() const
{
    // The room has one from its start, made or not yet.
    return m_room && m_room->GetLayoutManager().HasMediaPlayDlg();
}

bool XMainFrame::StartBroadcast()
{
    CDlgMediaPlay *play = GetMediaPlayWindow();
    return play && play->StartBroadcast() != 0;
}

void XMainFrame::ShowReceivedMedia()
{
    // A broadcast from another client takes the room's media-play layout, as it does in the
    // sharing client's room; ending it (StopMediaPlay) gives the room back its document layout.
    if (m_room && GetMediaPlayWindow() && m_room->CurrentRecord().mainDisplay != 8)
        m_room->SetLayoutMode(8, 1);
}

void XMainFrame::StopMediaPlay()
{
    if (m_room)
        m_room->StopMediaPlay();
}

void XMainFrame::ReleaseMediaPlayer()
{
    CDlgMediaPlay *play = GetMediaPlayWindow();
    if (!play)
        return;
    play->StopMediaPlay();
    play->DetachPlayer();
    play->ReleaseChannelUser();
}

// ---- Sound effects -------------------------------------------------------------------------

CSoundEffects *XMainFrame::GetSoundEffects()
{
    if (!m_room)
        return nullptr;
    // The effects of a closed room may wait for their deletion still.
    if (!m_pSoundEffects || m_pSoundEffects->parent() != m_room.data()) {
        // A child of the room window: it ends, and its sound stops, with the room.
        m_pSoundEffects = new CSoundEffects(m_room);
        m_pSoundEffects->SetSender([this](const uint8_t *data, uint16_t length) {
            SendConfCommand(0, CSoundEffects::kSoundCommand, data, length);
        });
        // The effect's notice is a line of the chat history.
        m_pSoundEffects->SetNoteSink([this](const QString &text) {
            if (CDlgUserList *list = RoomUserList())
                list->Chat()->AddNoticeLine(text);
        });
    }
    return m_pSoundEffects;
}

void XMainFrame::PlaySoundEffect(char effect)
{
    const CSoundEffects::Effect which = CSoundEffects::FromCode(effect);
    CSoundEffects *sounds = which != CSoundEffects::None ? GetSoundEffects() : nullptr;
    if (sounds)
        sounds->Play(which, false);
}

void XMainFrame::StopSoundEffect()
{
    if (CSoundEffects *sounds = GetSoundEffects())
        sounds->StopSound(false);
}
