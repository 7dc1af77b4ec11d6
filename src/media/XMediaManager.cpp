/*
 * Runs the client's side of the media library: it creates the channels, starts and stops their
 * captures, logs them in under consecutive media ids and passes them the settings of m_config.
 * InitModule fills m_channels, m_captures and m_audio, and the later calls work on those pointers
 * until ReleaseAllVideos clears them. m_videoBits and m_captureCount record the captures and are
 * reported to m_host. The broadcast channel is created, logged in and released under
 * m_broadcastMutex. Exit takes everything down and reads the configuration again, so that
 * InitModule can follow.
 */
#include "media/XMediaManager.h"

#include "camera/XCameraManager.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/IAudioEngine.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoCapture.h"
#include "media/MediaManagerHost.h"
#include "platform/Profile.h"


#include <algorithm>

XMediaManager *g_pMediaManager = nullptr;

namespace {

// Upper bounds for the names FillInputAndSizeNames keeps of one channel.
constexpr int kMaxInputNames = 16;
constexpr int kMaxSizeNames = 24;

CMediaConfig::Paths DefaultPaths()
{
    const CConfigManger &config = CConfigManger::Instance();
    return {config.GetClientIniPath(), config.GetConfigVideoIniPath()};
}

// 1280 and 720 give "1280 X 720". Device formats and the sizes allowed by the ini file both pass
// through here, so that they can be compared as text.
QByteArray SizeText(int width, int height)
{
    return QByteArray::number(width) + " X " + QByteArray::number(height);
}

} // namespace

XMediaManager::XMediaManager() : XMediaManager(CMediaLibrary::Load(), DefaultPaths()) {}

XMediaManager::XMediaManager(CMediaLibrary library, CMediaConfig::Paths paths)
    : m_library(std::move(library))
    , m_config(std::move(paths))
{
    // A library that did not load is only logged: the object is still built and its configuration
    // read.
    if (!m_library.IsLoaded())
        QV_LOG_WARN("media library not available: %s", qUtf8Printable(m_library.ErrorString()));
    ReadConfig();
}

XMediaManager::~XMediaManager()
{
    // Logout and UninitModule still use the channels and captures, so they come before
    // ReleaseAllVideos. The library lets go of the window host at the end because that host,
    // m_poster, is a member of this object.
    Logout();
    UninitModule();
    ReleaseAllVideos();
    m_cameras.reset();
    m_library.SetWindowHost(nullptr);
}

// ---- Configuration ----------------------------------------------------------------------

bool XMediaManager::SingleCamera() const
{
    return g_AppInfo.bVideoCapMode != 0;
}

void XMediaManager::ReadConfig()
{
    CMediaConfig::Inputs inputs;
    inputs.captureDevices = m_library.CaptureDeviceCount();
    inputs.playbackDevices = m_library.PlaybackDeviceCount();
    // Cameras beyond kMaxCaptureChannels have no capture slot and are not counted.
    inputs.cameras = std::min(m_library.CameraCount(), kMaxCaptureChannels);
    inputs.useTcp = g_AppInfo.bUseTCP;
    inputs.singleCamera = SingleCamera();
    m_config.Read(inputs);
    UpdateCameraSettings();
}

void XMediaManager::WriteConfig()
{
    QString playId;
    QString capId;
    const ST_DEVICE_PARAM &p = m_config.Param();
    if (CConfigManger::Instance().GetWindowsVersion() >= 60) {
        // The device number goes through a local variable, so the call cannot change the stored
        // setting.
        int index = p.Player;
        EnumAudioEndpoints(playId, index, 2, 1);
        index = p.Capture;
        EnumAudioEndpoints(capId, index, 1, 1);
        m_config.Write(&playId, &capId);
    } else {
        m_config.Write(nullptr, nullptr);
    }
}

// Copies the camera control settings of each channel out of the configuration under m_cameraMutex.
// A channel without such a camera gets a default record, which also wipes what an earlier
// ReadConfig left there.
void XMediaManager::UpdateCameraSettings()
{
    std::lock_guard lock(m_cameraMutex);
    for (int c = 0; c < kMediaChannelCount; ++c) {
        const ST_CHANNEL_PARAM &r = m_config.Param().channels[c];
        CameraSettings s;
        if (HasPtzCamera(r)) {
            s.port = std::int8_t(r.CommPort);
            // The record counts camera types from 1 and the copy from 0: type 1 is stored as 0.
            s.cameraType = std::int8_t(r.CameraType) - 1;
            s.address = r.CommAddr;
            s.baudRate = r.CameBtl;
        }
        m_cameraSettings[std::size_t(c)] = s;
    }
}

// ---- Lifecycle ----------------------------------------------------------------------------

int XMediaManager::CaptureChannelCount(bool applySingle) const
{
    // The lowest of three limits counts: the cameras present, the conference's channels and the
    // capture slots. Without a host the conference limit is replaced by kMediaChannelCount. A
    // negative result becomes 0.
    const int limit = m_host ? m_host->ConferenceLimits().maxVideoChannels : kMediaChannelCount;
    int n = std::min({m_library.CameraCount(), limit, kMaxCaptureChannels});
    n = std::max(n, 0);
    // Callers that walk channels pass true and get at most 1 in single camera mode.
    // StartVideoCapture passes false, because there the count is the range of camera numbers to
    // choose from.
    if (applySingle && SingleCamera())
        n = std::min(n, 1);
    return n;
}

int XMediaManager::InitModule(IMediaHandler *handler)
{
    // Set before the channels below are created, so that the library has its window host when they
    // start to work.
    m_library.SetWindowHost(&m_poster);
    const int n = CaptureChannelCount(true);
    // Fills a slot only when it is empty, so a repeated InitModule keeps the channels it has and
    // creates those that failed before. A channel that cannot be created is logged and leaves its
    // slot null.
    auto make = [this, handler](int channel, int kind) {
        if (m_channels[std::size_t(channel)])
            return;
        IMediaChannel *object = m_library.CreateChannel(kind);
        if (!object) {
            QV_LOG_WARN("media channel %d was not created", channel);
            return;
        }
        object->Init(handler);
        m_channels[std::size_t(channel)] = object;
        m_captures[std::size_t(channel)] = object->GetCapture();
    };
    // Channel 0 is created even without a camera, with kind 0 where the others get kind 1. It
    // provides the audio engine and serves the media ids of other users.
    make(0, 0);
    for (int c = 1; c < n && c < kBroadcastChannel; ++c)
        make(c, 1);
    {
        std::lock_guard lock(m_broadcastMutex);
        make(kBroadcastChannel, 1);
    }
    // Only a missing channel 0 makes the call fail; the other channels may be absent.
    if (!m_channels[0])
        return 0;
    m_audio = m_channels[0]->GetAudioEngine();
    if (g_AppInfo.bUseTCP) {
        for (IMediaChannel *channel : m_channels) {
            if (channel)
                channel->SetUseTCP(g_AppInfo.bUseTCP);
        }
        m_config.Param().UseTCP = g_AppInfo.bUseTCP;
    }
    return 1;
}

void XMediaManager::StartVideoCapture()
{
    QV_LOG_DEBUG("start capture start");
    InitAudio();
    const int n = CaptureChannelCount(false);
    if (!SingleCamera()) {
        // Results are not looked at, so a camera that fails to start does not keep the next ones
        // from starting.
        for (int c = 0; c < n; ++c) {
            QV_LOG_DEBUG("StartVideoCapture:count=%u 多路 nIndex=%u", unsigned(n), unsigned(c));
            StartCaptureChannel(c);
        }
    } else {
        // The remembered camera may be gone: with 2 cameras left, number 2 falls back to 0.
        if (g_AppInfo.nCurCapVideoID >= n)
            g_AppInfo.nCurCapVideoID = 0;
        QV_LOG_DEBUG("StartVideoCapture: 一路 bCurCapVideoID=%u", unsigned(g_AppInfo.nCurCapVideoID));
        StartCaptureChannel(g_AppInfo.nCurCapVideoID);
    }
    RefreshDeviceBlock();
    QV_LOG_DEBUG("start capture over");
}

// Sets the bits of the first m_captureCount channels without clearing others: a count of 3 sets
// 0b111. In single camera mode only bit 0 is used.
void XMediaManager::MarkCapturesActive()
{
    if (SingleCamera()) {
        if (m_captureCount > 0)
            m_videoBits |= 1;
    } else {
        for (int c = 0; c < std::min(m_captureCount, kMaxCaptureChannels); ++c)
            m_videoBits |= std::uint8_t(1u << c);
    }
}

int XMediaManager::StartCaptureChannel(int cameraIndex)
{
    // In single camera mode whichever camera is chosen runs on channel 0, so cameraIndex names the
    // device and channel the slot, the settings and the bit.
    const int channel = SingleCamera() ? 0 : cameraIndex;
    if (channel < 0 || channel >= kMaxCaptureChannels)
        return 0;
    IVideoCapture *capture = m_captures[std::size_t(channel)];
    if (!capture)
        return 0;
    ST_CHANNEL_PARAM &r = m_config.Param().channels[channel];
    const MediaConferenceLimits limits = m_host ? m_host->ConferenceLimits()
                                                : MediaConferenceLimits{};
    int w = 0;
    int h = 0;
    CaptureSize(r, &w, &h);
    // The record is a reference into the configuration, so the lowered rates stay there for later
    // starts. Both rates are replaced even though only the normal one is tested.
    if (r.bitRateNormal > limits.maxBitrate) {
        r.bitRateNormal = 64;
        r.bitRateBig = 64;
    }
    const int result = StartCapture(capture, cameraIndex, r, w, h);
    // The bit follows the result: with bits 0b001, channel 2 gives 0b101 when it starts and stays
    // 0b001 when it fails.
    if (result)
        m_videoBits |= std::uint8_t(1u << channel);
    else
        m_videoBits &= std::uint8_t(~(1u << channel));
    if (result) {
        ++m_captureCount;
        m_config.Param().VideoCount = std::uint8_t(std::min(m_captureCount, kMaxCaptureChannels));
        Profile::WritePrivateProfileString(QStringLiteral("VideoParam"),
                                           QStringLiteral("VideoCount"),
                                           QString::number(m_config.Param().VideoCount),
                                           m_config.GetPaths().videoIni);
        // Input, names and network mode are handled only for a capture that started; a failed
        // start goes straight to the report.
        capture->SelectSource(r.Input);
        FillInputAndSizeNames(channel, capture);
        // A NetStatus other than 0 to 3 leaves the capture's network mode as it is.
        switch (r.NetStatus) {
        case 0: capture->SetNetMode(0, 0, 0); break;
        case 1: capture->SetNetMode(1, 12, 4); break;
        case 2: capture->SetNetMode(2, 12, 7); break;
        case 3: capture->SetNetMode(3, 14, 13); break;
        default: break;
        }
    }
    ReportState(m_videoBits, m_audioState, std::uint8_t(m_captureCount), 0, kKeep, 0);
    return result;
}

void XMediaManager::CaptureSize(const ST_CHANNEL_PARAM &record, int *width, int *height) const
{
    const MediaConferenceLimits limits = m_host ? m_host->ConferenceLimits()
                                                : MediaConferenceLimits{};
    CMediaConfig::GetVideoSize(record.Size, width, height);
    // The limit is on the area, not on each side. With limits of 1280 x 720, a size of 960 x 960
    // passes with exactly 921600 pixels, while 1920 x 1080 is replaced by 1280 x 720.
    if (*width * *height > limits.maxWidth * limits.maxHeight) {
        *width = limits.maxWidth;
        *height = limits.maxHeight;
    }
}

int XMediaManager::StartCapture(IVideoCapture *capture, int device, const ST_CHANNEL_PARAM &r,
                                int width, int height)
{
    int bitRateNormal = r.bitRateNormal;
    int bitRateBig = r.bitRateBig;
    // Lowers local copies only, so the record keeps its own values and SetSendReduced(false) can
    // go back to them.
    if (m_bSendReduced)
        ReduceForPoorNetwork(&width, &height, &bitRateNormal, &bitRateBig);
    const int maxBitrate = m_config.MaxBitrate(r.MaxBitrate);
    QV_LOG_INFO("VideoId=%d videoCodec=%d videoEncodeMode=%d frameRate=%d qualityNormal=%d "
                "bitRateNormal=%d qualityBig=%d bitRateBig=%d maxBitRate=%d width=%d height=%d",
                device, r.Codec, r.EncodeMode, r.FrameRate, r.qualityNormal, bitRateNormal,
                r.qualityBig, bitRateBig, maxBitrate, width, height);
    return capture->Start(device, r.Codec, r.EncodeMode, r.FrameRate, r.qualityNormal,
                          bitRateNormal, r.qualityBig, bitRateBig, maxBitrate, width, height, 0);
}

void XMediaManager::ReduceForPoorNetwork(int *width, int *height, int *bitRateNormal,
                                         int *bitRateBig)
{
    // Half the bit rates, not below what a small picture needs; half the picture's sides
    // while it stays at least 320 x 180, even as encoders take it.
    const auto halfRate = [](int rate) { return rate > 2 * kLeastBitRate ? rate / 2
                                                : std::min(rate, kLeastBitRate); };
    *bitRateNormal = halfRate(*bitRateNormal);
    *bitRateBig = halfRate(*bitRateBig);
    // 1280 x 720 becomes 640 x 360, and 854 x 480 becomes 426 x 240 as the odd half 427 is rounded
    // down to even. 352 x 288 stays, since 176 is below 320. Both sides must pass, so the shape is
    // kept apart from that rounding.
    if (*width / 2 >= 320 && *height / 2 >= 180) {
        *width = (*width / 2) & ~1;
        *height = (*height / 2) & ~1;
    }
}

int XMediaManager::SetSendReduced(bool reduced)
{
    // Nothing restarts when the state is already the wanted one, so repeated reports of the same
    // network state do not interrupt the video.
    if (reduced == m_bSendReduced)
        return 0;
    m_bSendReduced = reduced;
    QV_LOG_INFO("sent video %s for the network", reduced ? "lowered" : "restored");
    // The running own captures start again with the lowered (or their own) rates and sizes.
    int restarted = 0;
    const bool single = SingleCamera();
    for (int c = 0; c < kMaxCaptureChannels; ++c) {
        IVideoCapture *capture = m_captures[std::size_t(c)];
        // Only channels whose bit is set are started again; a capture that is switched off or
        // never started stays as it is.
        if (!capture || !((m_videoBits >> c) & 1))
            continue;
        const ST_CHANNEL_PARAM &r = m_config.Param().channels[c];
        int w = 0;
        int h = 0;
        CaptureSize(r, &w, &h);
        // The same split as in StartCaptureChannel: the slot is c, but the device in single camera
        // mode is the chosen camera.
        const int device = single ? g_AppInfo.nCurCapVideoID : c;
        if (StartCapture(capture, device, r, w, h))
            ++restarted;
    }
    return restarted;
}

// Rebuilds the lists that InputNames and SizeNames return. Both are cleared first, so nothing of a
// device used earlier on this channel remains.
void XMediaManager::FillInputAndSizeNames(int channel, IVideoCapture *capture)
{
    QList<QByteArray> &inputs = m_inputNames[std::size_t(channel)];
    inputs.clear();
    // The count comes from the device's side and is held between 0 and kMaxInputNames before it
    // drives the loop.
    const int count = std::clamp(capture->GetSourceCount(), 0, kMaxInputNames);
    QV_LOG_DEBUG("GetVideoSourceCount:%u nIndex:%u", unsigned(count), unsigned(channel));
    for (int i = 0; i < count; ++i) {
        char16_t buffer[261] = {};
        // The buffer has one element more than the size passed on, and that last one is set to 0,
        // so fromUtf16 always finds an end. An input without a name is left out, so positions in
        // the list can differ from source numbers.
        if (capture->GetSourceName(i, buffer, 260) > 0) {
            buffer[260] = 0;
            const QByteArray name = CTextConvert::WideToGbk(QString::fromUtf16(buffer)).left(259);
            QV_LOG_DEBUG("GetVideoSourceName:%s", name.constData());
            inputs.append(name);
        }
    }

    QList<QByteArray> &sizes = m_sizeNames[std::size_t(channel)];
    sizes.clear();
    const MediaConferenceLimits limits = m_host ? m_host->ConferenceLimits()
                                                : MediaConferenceLimits{};
    const QString &clientIni = m_config.GetPaths().clientIni;
    const QString section = QStringLiteral("VideoFormat");
    const bool filter = Profile::GetPrivateProfileInt(section, QStringLiteral("filter"), 0,
                                                      clientIni) != 0;
    // With the filter on, only sizes listed in the ini file are offered, and an empty list
    // therefore offers none.
    QList<QByteArray> allowed;
    if (filter) {
        const int n = Profile::GetPrivateProfileInt(section, QStringLiteral("nformatnum"), 0,
                                                    clientIni);
        for (int j = 0; j < n; ++j) {
            const QString text = Profile::GetPrivateProfileString(section, QString::number(j),
                                                                  QString(), clientIni)
                                     .left(20);
            // An entry "1280*720" splits into two parts and is stored as "1280 X 720". An entry
            // with any other number of parts is skipped.
            const QStringList parts = text.split(QLatin1Char('*'));
            if (parts.size() == 2)
                allowed.append(SizeText(parts[0].trimmed().toInt(), parts[1].trimmed().toInt()));
        }
    }
    const int formats = capture->GetFormatCount();
    // The bound counts accepted names, so formats skipped below do not use up places.
    for (int i = 0; i < formats && sizes.size() < kMaxSizeNames; ++i) {
        ST_VIDEO_FORMAT format{};
        if (capture->GetFormat(i, &format) < 0)
            continue;
        // Multiplied in 64 bits, so that large sides from a device cannot overflow an int and slip
        // under the limit.
        if (qint64(format.width) * format.height > qint64(limits.maxWidth) * limits.maxHeight)
            continue;
        const QByteArray text = SizeText(format.width, format.height);
        if (filter && !allowed.contains(text))
            continue;
        sizes.append(text);
    }
}

int XMediaManager::StopVideoCapture(int channel)
{
    if (channel < 0 || channel >= kMediaChannelCount || !m_captures[std::size_t(channel)])
        return 0;
    m_captures[std::size_t(channel)]->StopCapture();
    // Held at 0, because UninitModule also stops captures that were never started.
    m_captureCount = std::max(0, m_captureCount - 1);
    return 1;
}

int XMediaManager::DropRemovedCaptures()
{
    for (int c = 0; c < kMediaChannelCount; ++c) {
        IVideoCapture *capture = m_captures[std::size_t(c)];
        if (!capture)
            return 0;
        // Each lost device is reported on its own, after its bit is cleared: with bits 0b111 and a
        // count of 3, losing channel 1 reports 0b101 and 2.
        if (!capture->IsDeviceOk()) {
            capture->StopCapture();
            m_captureCount = std::max(0, m_captureCount - 1);
            m_videoBits &= std::uint8_t(~(1u << c));
            ReportState(m_videoBits, kKeep, std::uint8_t(m_captureCount), 0, kKeep, 0);
        }
    }
    return 1;
}

void XMediaManager::Login(std::uint16_t ownUserId, const char *serverAddress,
                          std::uint16_t port, std::uint32_t a, std::int32_t b)
{
    m_ownMediaId = ownUserId;
    // 15 characters hold the longest dotted IPv4 address, such as 255.255.255.255. A null address
    // becomes an empty text.
    m_serverAddress = QByteArray(serverAddress ? serverAddress : "").left(15);
    const char *address = m_serverAddress.constData();
    if (IMediaChannel *channel = m_channels[0]) {
        channel->Login(ownUserId, address, port, a, b);
        channel->SetUseTCP(g_AppInfo.bUseTCP);
    }
    const int n = CaptureChannelCount(true);
    for (int c = 1; c < n && c < kBroadcastChannel; ++c) {
        if (IMediaChannel *channel = m_channels[std::size_t(c)]) {
            // Channel c logs in under the own id plus c: with own id 40, channel 2 becomes 42.
            // IsOwnMediaId and GetVideoSource rely on this numbering.
            channel->Login(std::uint16_t(ownUserId + c), address, port, a, b);
            channel->SetUseTCP(g_AppInfo.bUseTCP);
        }
    }
    std::lock_guard lock(m_broadcastMutex);
    if (IMediaChannel *channel = m_channels[kBroadcastChannel]) {
        channel->Login(std::uint16_t(ownUserId + kBroadcastChannel), address, port, a, b);
        channel->SetUseTCP(g_AppInfo.bUseTCP);
    }
}

void XMediaManager::SetServerIp(const char *address)
{
    m_serverAddress = QByteArray(address ? address : "").left(15);
    for (IMediaChannel *channel : m_channels) {
        if (channel)
            channel->SetServerAddress(m_serverAddress.constData());
    }
}

void XMediaManager::Logout()
{
    // From here on IsOwnMediaId is false for every id, so lookups go to channel 0.
    m_ownMediaId = 0;
    std::lock_guard lock(m_broadcastMutex);
    for (int c = 0; c < kMediaChannelCount; ++c) {
        if (m_channels[std::size_t(c)])
            m_channels[std::size_t(c)]->Logout();
        // Sending is switched on again, so an earlier SetVideoCapture(channel, false) does not
        // carry over into the next login.
        if (m_captures[std::size_t(c)])
            m_captures[std::size_t(c)]->EnableSend(1);
    }
}

void XMediaManager::StopAudio()
{
    // There is no engine once ReleaseAllVideos has run. Exit comes through here twice, directly
    // and by way of UninitModule.
    if (!m_audio)
        return;
    m_audio->SetNotifyWindow(nullptr);
    m_audio->StopPlayback();
    m_audio->StopCapture();
}

void XMediaManager::UninitModule()
{
    StopAudio();
    if (SingleCamera()) {
        StopVideoCapture(0);
    } else {
        // The conference limit is left out here, so a limit lowered since the start does not hide
        // a channel from this loop. StopVideoCapture passes over slots without a capture.
        const int n = std::min(m_library.CameraCount(), kMaxCaptureChannels);
        for (int c = 0; c < n; ++c)
            StopVideoCapture(c);
    }
}

void XMediaManager::ReleaseAllVideos()
{
    std::lock_guard lock(m_broadcastMutex);
    for (int c = 0; c < kMediaChannelCount; ++c) {
        // The capture, and for channel 0 the audio engine, were obtained from the channel, so
        // those pointers are dropped along with it.
        m_library.ReleaseChannel(m_channels[std::size_t(c)]);
        m_channels[std::size_t(c)] = nullptr;
        m_captures[std::size_t(c)] = nullptr;
    }
    m_audio = nullptr;
}

// Only forgets the pointers and does not release what they point to, so ReleaseAllVideos must have
// run before.
void XMediaManager::ClearState()
{
    m_block = {};
    m_config.Reset();
    for (auto &names : m_inputNames)
        names.clear();
    for (auto &names : m_sizeNames)
        names.clear();
    m_audio = nullptr;
    m_channels.fill(nullptr);
    m_captures.fill(nullptr);
    m_audioState = 0;
    m_videoBits = 0;
    m_captureCount = 0;
    m_captureDevices = 0;
    m_playbackDevices = 0;
    m_bSendReduced = false;
}

// The order matters: audio, login and captures are ended while the channels still exist, then the
// channels are released, and only then is the state cleared. ReadConfig comes last because
// ClearState resets the configuration it fills.
void XMediaManager::Exit()
{
    StopAudio();
    QV_LOG_DEBUG("停止音频捕获成功，开始退出媒体服务器");
    Logout();
    QV_LOG_DEBUG("退出媒体服务器成功，开始停止视频捕获");
    UninitModule();
    QV_LOG_DEBUG("停止视频捕获成功，开始析构媒体控制对象");
    ReleaseAllVideos();
    if (m_cameras)
        m_cameras->ReleaseCamera();
    m_ptzChannel = -1;
    if (m_host)
        m_host->ResetDeviceTimer();
    ClearState();
    QV_LOG_DEBUG("Release媒体控制对象成功，加载配置文件");
    ReadConfig();
}

// ---- Lookups ------------------------------------------------------------------------------

bool XMediaManager::IsOwnMediaId(std::uint16_t mediaId) const
{
    // An own id of 0 means not logged in. The range starts at the own id and spans
    // kMediaChannelCount ids.
    return m_ownMediaId != 0 && mediaId >= m_ownMediaId
           && mediaId < m_ownMediaId + kMediaChannelCount;
}

IMediaChannel *XMediaManager::Channel(int channel) const
{
    if (channel < 0 || channel >= kMediaChannelCount)
        return nullptr;
    return m_channels[std::size_t(channel)];
}

IMediaChannel *XMediaManager::GetVideoSource(std::uint16_t mediaId) const
{
    // The low three bits of an own id give the channel, which agrees with Login when the own user
    // id is a multiple of 8: for 40, id 43 gives 43 & 7 = 3. Ids of other users are served by
    // channel 0.
    return IsOwnMediaId(mediaId) ? Channel(mediaId & 7) : Channel(0);
}

IVideoCapture *XMediaManager::GetVideoSlot(int channel) const
{
    if (channel < 0 || channel >= kMediaChannelCount)
        return nullptr;
    // InitModule and ReleaseAllVideos change this slot under the same mutex.
    if (channel == kBroadcastChannel) {
        std::lock_guard lock(m_broadcastMutex);
        return m_captures[kBroadcastChannel];
    }
    return m_captures[std::size_t(channel)];
}

IVideoRenderer *XMediaManager::GetMediaPlayer(std::uint16_t mediaId) const
{
    IMediaChannel *channel = GetVideoSource(mediaId);
    return channel ? channel->GetPlayer(mediaId) : nullptr;
}

int XMediaManager::StartVideo(int channel, std::uint32_t bitrate, const MediaPlayParams *params)
{
    if (channel < 0 || channel >= kMediaChannelCount)
        return 0;
    // Locked only for the broadcast channel, and then until the method returns, so
    // ReleaseAllVideos cannot release that channel during the call.
    std::unique_lock<std::mutex> lock(m_broadcastMutex, std::defer_lock);
    if (channel == kBroadcastChannel)
        lock.lock();
    if (!m_channels[std::size_t(channel)])
        return 0;
    IVideoCapture *capture = m_channels[std::size_t(channel)]->GetCapture();
    if (!capture)
        return 0;
    const ST_CHANNEL_PARAM &r = m_config.Param().channels[channel];
    int w = 0;
    int h = 0;
    CMediaConfig::GetVideoSize(r.Size, &w, &h);
    // The caller's bit rate takes the place of both the normal and the big rate of the record; the
    // rest comes from the channel's settings.
    return capture->StartPlay(channel, r.Codec, r.EncodeMode, r.FrameRate, r.qualityNormal,
                              int(bitrate), r.qualityBig, int(bitrate),
                              m_config.MaxBitrate(r.MaxBitrate), w, h, params);
}

void XMediaManager::StopVideo(int channel)
{
    if (channel < 0 || channel >= kMediaChannelCount)
        return;
    std::unique_lock<std::mutex> lock(m_broadcastMutex, std::defer_lock);
    if (channel == kBroadcastChannel)
        lock.lock();
    if (IVideoCapture *capture = m_captures[std::size_t(channel)])
        capture->StopPlay();
}

void XMediaManager::SetVideoCapture(int channel, bool on)
{
    if (channel < 0 || channel >= kMaxCaptureChannels)
        return;
    // In single camera mode each valid channel number acts on capture 0 and bit 0.
    const int used = SingleCamera() ? 0 : channel;
    IVideoCapture *capture = m_captures[std::size_t(used)];
    if (!capture)
        return;
    // Without a login there is no media id to close. The host is told before the capture stops
    // sending.
    if (!on && m_host && m_ownMediaId)
        m_host->CloseUserVideo(std::uint16_t(m_ownMediaId + channel));
    capture->EnableSend(on ? 1 : 0);
    if (on)
        m_videoBits |= std::uint8_t(1u << used);
    else
        m_videoBits &= std::uint8_t(~(1u << used));
    ReportState(m_videoBits, kKeep, kKeep, kKeep, kKeep, kKeep);
}

void XMediaManager::SetOwnVideoState(std::uint32_t on)
{
    // Kept even when channel 0 does not exist and cannot be told.
    m_ownVideoState = on;
    if (m_channels[0])
        m_channels[0]->SetOwnVideoState(on);
}

int XMediaManager::StartReceive(std::uint16_t mediaId, std::uint32_t value)
{
    // Own ids go to their own channel, others to channel 0; without that channel the result is 0.
    IMediaChannel *channel = GetVideoSource(mediaId);
    return channel ? channel->StartReceive(mediaId, value) : 0;
}

int XMediaManager::StopReceive(std::uint16_t mediaId)
{
    IMediaChannel *channel = GetVideoSource(mediaId);
    return channel ? channel->StopReceive(mediaId) : 0;
}

std::vector<std::uint8_t> XMediaManager::QueryAudioLevels() const
{
    // Room for the samples of every source a conference can have, whole samples only.
    constexpr std::uint32_t kMaxSamples = 1024;
    constexpr std::uint32_t kSampleSize = 6;
    std::vector<std::uint8_t> samples;
    if (!m_channels[0])
        return samples;
    samples.resize(kMaxSamples * kSampleSize);
    // Goes in as the size of the buffer, 1024 * 6 = 6144 bytes, and comes back as the length
    // filled.
    std::uint32_t length = std::uint32_t(samples.size());
    m_channels[0]->GetNetSamples(samples.data(), &length);
    // The returned length is held to the buffer and cut to whole samples: 100 bytes give 100 - 4 =
    // 96, which is 16 samples. Without channel 0 the result is empty.
    length = std::min<std::uint32_t>(length, std::uint32_t(samples.size()));
    samples.resize(length - length % kSampleSize);
    return samples;
}

void XMediaManager::ReportState(std::uint8_t bits, std::uint8_t audio, std::uint8_t count,
                                std::uint8_t fourth, std::uint8_t devices, std::uint8_t sixth)
{
    // Without a host the state is kept in the members only and nobody is told.
    if (m_host)
        m_host->UpdateUserVideoState(bits, audio, count, fourth, devices, sixth);
}

const QList<QByteArray> &XMediaManager::InputNames(int channel) const
{
    // Static, so the reference returned for a channel out of range stays valid. For a valid
    // channel the caller sees the live list, which changes when the capture is started again.
    static const QList<QByteArray> none;
    return channel >= 0 && channel < kMediaChannelCount ? m_inputNames[std::size_t(channel)]
                                                        : none;
}

const QList<QByteArray> &XMediaManager::SizeNames(int channel) const
{
    static const QList<QByteArray> none;
    return channel >= 0 && channel < kMediaChannelCount ? m_sizeNames[std::size_t(channel)]
                                                        : none;
}
