#include "video/DlgMediaPlay.h"

#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoCapture.h"
#include "interfaces/RecordText.h"
#include "media/VideoMessages.h"
#include "media/XMediaManager.h"
#include "platform/Profile.h"
#include "video/MediaPlayHost.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

constexpr unsigned kTextChooseTitle = 1408;
constexpr unsigned kTextStartFailed = 7812;
constexpr unsigned kTextPathTooLong = 7815;
constexpr std::uint16_t kRenderTag = 123;

// The file dialog's filters: a description and its patterns each.
QString MediaFilters()
{
    const char *const filters[][2] = {
        {"All Media Files", "*.wma *.flv *.wmv *.mp4 *.mkv *.avi *.qt *.mov *.mpg *.mpeg *.vob "
                            "*.dat *.asf *.rm *.rmvb *.wav *.mpa *.mp2 *.mp3 *.au *.aif *.aiff "
                            "*.snd *.mid *.midi *.rmi"},
        {"Video Files", "*.avi *.qt *.mov *.wmv *.mpg *.mpeg *.vob *.dat *.asf *.rm *.rmvb"},
        {"Audio files", "*.wav *.mpa *.mp2 *.mp3 *.au *.aif *.aiff *.snd"},
        {"MIDI Files", "*.mid *.midi *.rmi"},
        {"All Files", "*"},
    };
    QStringList list;
    for (const auto &filter : filters)
        list << QStringLiteral("%1 (%2)").arg(QLatin1String(filter[0]), QLatin1String(filter[1]));
    return list.join(QStringLiteral(";;"));
}

} // namespace

CDlgMediaPlay::CDlgMediaPlay(QWidget *parent) : CLayoutContentWnd(KindMediaPlay, parent)
{
    ReadProfiles(CConfigManger::Instance().GetConfigVideoIniPath());
}

CDlgMediaPlay::~CDlgMediaPlay() = default;

void CDlgMediaPlay::ReadProfiles(const QString &configVideoIni)
{
    for (int i = 0; i < kProfiles; ++i) {
        const QString section = QStringLiteral("AVMedia%1").arg(i + 1);
        m_bitrates[std::size_t(i)] = std::uint32_t(Profile::GetPrivateProfileInt(
            section, QStringLiteral("bitrate"), int(kDefaultBitrate), configVideoIni));
        m_qualities[std::size_t(i)] = std::uint32_t(Profile::GetPrivateProfileInt(
            section, QStringLiteral("quality"), int(kDefaultQuality), configVideoIni));
    }
}

std::uint32_t CDlgMediaPlay::ProfileBitrate(int profile) const
{
    return profile >= 0 && profile < kProfiles ? m_bitrates[std::size_t(profile)] : 0;
}

bool CDlgMediaPlay::HasFileSource() const
{
    std::lock_guard lock(m_lock);
    return m_pSource != nullptr;
}

QString CDlgMediaPlay::ChooseFile()
{
    if (m_chooseFile)
        return m_chooseFile(this);
    return QFileDialog::getOpenFileName(this, GetLangString(kTextChooseTitle), QString(),
                                        MediaFilters());
}

int CDlgMediaPlay::StartBroadcast()
{
    if (!m_host || !m_host->IsConfMode2())
        return 0;
    const QString path = ChooseFile();
    if (path.isEmpty() || !m_host->IsConfMode2())
        return 0;
    if (path.size() > MediaPlayParams::kMaxPathChars) {
        QV_LOG_WARN("media file path of %d characters refused", int(path.size()));
        m_host->ShowMessage(GetLangString(kTextPathTooLong));
        return 0;
    }
    m_filePath = path;
    m_fileName = QFileInfo(path).fileName();

    XMediaManager *media = m_host->MediaManager();
    IMediaChannel *broadcast = media ? media->Channel(kBroadcastChannel) : nullptr;
    const std::uint16_t broadcastId = std::uint16_t(m_host->OwnUserId() + kBroadcastChannel);
    {
        std::lock_guard lock(m_lock);
        if (m_pSource) {
            m_pSource->StopPlay();
            if (broadcast)
                broadcast->StopRender(broadcastId);
            m_pPlayer = nullptr;
            m_pSource = nullptr;
        }
        m_params = {};
        RecordText::SetWide(m_params.path, path);
        m_params.notifyWindow = std::uint32_t(reinterpret_cast<std::uintptr_t>(GetSafeHwnd()));
        m_params.notifyMessage = MediaPlayParams::kNotifyMessage;
        m_params.paused = 0;

        if (!media || !broadcast || !media->StartVideo(kBroadcastChannel,
                                                       ProfileBitrate(m_profile), &m_params)) {
            m_params.duration = 0;
            m_params.position = 0;
            update();
            QV_LOG_WARN("启动多媒体采集失败");
            m_host->ShowMessage(GetLangString(kTextStartFailed));
            return 0;
        }
        m_host->StartMediaShare();
        m_pSource = broadcast->GetCapture();
        m_host->SetChannelUser(m_host->OwnUserId());
        QV_LOG_DEBUG("发送广播第七路视频的命令");
        m_host->BroadcastMediaId(broadcastId, true);
        QV_LOG_DEBUG("开始接收第七路视频");
        broadcast->Render(broadcastId, kRenderTag, 0, GetSafeHwnd(), WM_VIDEO_ARRIVED);
        if (m_pSource) {
            if (m_bOption)
                m_pSource->SetNetMode(1, 12, 6);
            else
                m_pSource->SetNetMode(0, 0, 0);
        }
        m_host->SetBroadcastMediaId(broadcastId);
        m_pPlayer = media->GetMediaPlayer(broadcastId);
    }
    m_bBroadcasting = true;
    update();
    return 1;
}

void CDlgMediaPlay::ReleaseChannelUserField()
{
    const std::uint16_t user = m_host->ChannelUser();
    if (user != 0 && m_host->MayStopReceiving(user)) {
        XMediaManager *media = m_host->MediaManager();
        if (IMediaChannel *channel = media ? media->Channel(0) : nullptr)
            channel->StopReceive(user);
    }
    m_host->SetChannelUser(0);
}

void CDlgMediaPlay::StopMediaPlay()
{
    m_params.duration = 0;
    m_params.position = 0;
    m_bBroadcasting = false;
    m_fileName.clear();
    if (!m_host) {
        DetachPlayer();
        return;
    }
    ReleaseChannelUserField();
    const std::uint16_t broadcastId = std::uint16_t(m_host->OwnUserId() + kBroadcastChannel);
    QV_LOG_DEBUG("CDlgMediaPlay::StopMediaPlay 停止广播视频 %d", int(broadcastId));
    m_host->BroadcastMediaId(broadcastId, false);
    QV_LOG_DEBUG("CDlgMediaPlay::StopMediaPlay 停止接收视频 %d", int(broadcastId));
    XMediaManager *media = m_host->MediaManager();
    if (IMediaChannel *broadcast = media ? media->Channel(kBroadcastChannel) : nullptr)
        broadcast->StopRender(broadcastId);
    {
        std::lock_guard lock(m_lock);
        if (m_pSource) {
            m_pSource->StopPlay();
            m_pSource = nullptr;
        }
        m_pPlayer = nullptr;
    }
    m_host->SetBroadcastMediaId(0);
    SetPlayerHandle(0);
    update();
}

void CDlgMediaPlay::DetachPlayer()
{
    std::lock_guard lock(m_lock);
    m_pPlayer = nullptr;
    m_pSource = nullptr;
}

void CDlgMediaPlay::ReleaseChannelUser()
{
    if (m_host)
        ReleaseChannelUserField();
    update();
}
