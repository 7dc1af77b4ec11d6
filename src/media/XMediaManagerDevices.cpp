// The devices, the device-parameter block and the cameras of XMediaManager.
#include "media/XMediaManager.h"

#include "camera/XCameraManager.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/IAudioEngine.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IMultimedia.h"
#include "interfaces/IVideoCapture.h"
#include "interfaces/MultimediaLibrary.h"
#include "media/DeviceNameList.h"
#include "media/MediaManagerHost.h"

#include <algorithm>
#include <cstring>

namespace {

// The camera, capture and playback names go into fixed byte buffers of the block as GBK, so a
// Chinese character normally takes two bytes there.
QByteArray Gbk(const QString &text)
{
    return CTextConvert::WideToGbk(text);
}

} // namespace

// Brings the audio engine in line with the stored settings, then counts the devices and reports
// the result. Without an engine the counting and the report still happen, with the audio state
// left as it was.
void XMediaManager::InitAudio()
{
    const ST_DEVICE_PARAM &p = m_config.Param();
    if (m_audio) {
        const std::uint32_t fec = p.HighLost ? m_config.FecLevel() : 2;
        m_audio->SetNotifyWindow(m_host ? m_host->RoomWindow() : nullptr);
        // A playback failure is only logged; capture and the options are still set up, so a
        // machine without a speaker can send sound.
        if (!m_audio->InitPlayback(p.Player))
            QV_LOG_WARN("启动出错,初始化音频播放设备失败");
        m_audioState = m_audio->StartCapture(p.Capture);
        const std::pair<std::uint32_t, std::uint32_t> options[] = {
            {IAudioEngine::OptionFormatId, p.FormateID}, {IAudioEngine::OptionAns, p.ANS},
            {IAudioEngine::OptionAec, p.AEC},            {IAudioEngine::OptionAgc, p.AGC},
            {IAudioEngine::OptionFec, fec},              {IAudioEngine::OptionVad, p.VAD},
            {IAudioEngine::OptionAutoVol, p.AutoVol},    {IAudioEngine::OptionLocalPlay, p.LocalPlay},
        };
        // SetOption takes a pointer to the value, so each entry passes the address of its own
        // 32-bit copy.
        for (const auto &[option, value] : options)
            m_audio->SetOption(option, &value);
        if (CConfigManger::Instance().GetWindowsVersion() >= 60) {
            QString playId;
            QString capId;
            // The index parameter is a non-const reference because mode 2 writes to it, so the
            // setting goes through a local variable.
            int index = p.Player;
            EnumAudioEndpoints(playId, index, 2, 1);
            index = p.Capture;
            EnumAudioEndpoints(capId, index, 1, 1);
            m_config.Write(&playId, &capId);
        }
    }
    m_captureDevices = m_library.CaptureDeviceCount();
    m_playbackDevices = m_library.PlaybackDeviceCount();
    // The count is capped at 254 because 255 is kKeep: 300 devices are reported as 254 and not as
    // "leave the field unchanged".
    ReportState(kKeep, m_audioState, kKeep, kKeep, std::uint8_t(std::min(m_captureDevices, 254)),
                kKeep);
}

void XMediaManager::EnumAudioEndpoints(QString &id, int &index, int flow, int mode)
{
    // The media library numbers the audio devices in the order of the multimedia device list,
    // so the endpoint ids are the ids of that list.
    IMultimedia *multimedia = MultimediaLibrary::Get();
    // Without the multimedia library the list is empty, so mode 1 yields an empty id and mode 2
    // yields -2.
    const QStringList devices = multimedia ? multimedia->AudioDeviceIds(flow) : QStringList();
    if (mode == 1) {
        id.clear();
        if (index >= 0 && index < devices.size())
            id = devices[index];
        return;
    }
    // Every mode other than 1 searches. The result is preset to -2 and replaced by the first
    // match, ignoring case; with ids {A, B}, "b" gives 1.
    index = -2;
    for (int i = 0; i < devices.size(); ++i) {
        if (devices[i].compare(id, Qt::CaseInsensitive) == 0) {
            index = i;
            return;
        }
    }
}

// Rebuilds the whole block from the configuration, the library's device lists and the stored input
// and size names. Clearing it first keeps names of removed devices from staying behind. Each list
// ends at the first name that Append refuses, and null names are skipped.
void XMediaManager::RefreshDeviceBlock()
{
    ReadConfig();
    m_block = {};
    m_block.param = m_config.Param();

    CDeviceNameList capture(m_block.captureNames, sizeof m_block.captureNames);
    for (int i = 0, n = m_library.CaptureDeviceCount(); i < n; ++i) {
        const QString name = m_library.CaptureDeviceName(i);
        if (!name.isNull() && !capture.Append(Gbk(name)))
            break;
    }
    CDeviceNameList formats(m_block.formatNames, sizeof m_block.formatNames);
    for (int i = 0, n = m_library.AudioFormatCount(); i < n; ++i) {
        std::uint8_t id = 0;
        const QByteArray name = m_library.AudioFormat(std::uint8_t(i), &id);
        if (name.isNull())
            continue;
        // The format id leads its name as exactly three digits, since an 8-bit id never needs
        // more: id 7 gives "007" followed by the name.
        const QByteArray text = QByteArray::number(id).rightJustified(3, '0') + name;
        if (!formats.Append(text))
            break;
    }
    CDeviceNameList playback(m_block.playbackNames, sizeof m_block.playbackNames);
    for (int i = 0, n = m_library.PlaybackDeviceCount(); i < n; ++i) {
        const QString name = m_library.PlaybackDeviceName(i);
        if (!name.isNull() && !playback.Append(Gbk(name)))
            break;
    }
    CDeviceNameList cameras(m_block.cameraNames, sizeof m_block.cameraNames);
    // In single-camera mode only the camera chosen in g_AppInfo is listed; otherwise up to seven,
    // one for each channel that can capture.
    if (SingleCamera()) {
        const QString name = m_library.CameraName(g_AppInfo.nCurCapVideoID);
        if (!name.isNull())
            cameras.Append(Gbk(name));
    } else {
        for (int i = 0, n = std::min(m_library.CameraCount(), kMaxCaptureChannels); i < n; ++i) {
            const QString name = m_library.CameraName(i);
            if (!name.isNull() && !cameras.Append(Gbk(name)))
                break;
        }
    }
    CDeviceNameList fourth(m_block.deviceNames4, sizeof m_block.deviceNames4);
    for (int i = 0, n = m_library.DeviceCount4(); i < n; ++i) {
        const QByteArray name = m_library.DeviceName4(i);
        if (!name.isNull() && !fourth.Append(name))
            break;
    }
    // VideoCount comes from the configuration, so it is limited to the size of the per-channel
    // arrays before it serves as an index bound.
    const int channels = std::min<int>(m_block.param.VideoCount, kMediaChannelCount);
    for (int c = 0; c < channels; ++c) {
        CDeviceNameList inputs(m_block.inputNames[c], sizeof m_block.inputNames[c]);
        for (const QByteArray &name : m_inputNames[std::size_t(c)]) {
            if (!inputs.Append(name))
                break;
        }
        CDeviceNameList sizes(m_block.sizeNames[c], sizeof m_block.sizeNames[c]);
        for (const QByteArray &name : m_sizeNames[std::size_t(c)]) {
            if (!sizes.Append(name))
                break;
        }
    }
}

// Copies the block to out, which must have room for a whole ST_DEVICE_PARAM_BLOCK. Single-camera
// mode rebuilds everything. Otherwise only the settings and input names are brought up to date,
// and the device, format and size names are those of the last RefreshDeviceBlock.
void XMediaManager::GetDeviceParams(std::uint8_t *out)
{
    if (!out)
        return;
    if (SingleCamera()) {
        RefreshDeviceBlock();
        std::memcpy(out, &m_block, sizeof m_block);
        return;
    }
    ReadConfig();
    m_block.param = m_config.Param();
    std::memcpy(out, &m_block, sizeof m_block);
    auto *copy = reinterpret_cast<ST_DEVICE_PARAM_BLOCK *>(out);
    const int channels = std::min<int>(m_block.param.VideoCount, kMediaChannelCount);
    for (int c = 0; c < channels; ++c) {
        // The input names are rewritten in the caller's copy only; m_block keeps the ones from its
        // last rebuild. The area is zeroed first so that no tail of a longer old list remains.
        std::memset(copy->inputNames[c], 0, sizeof copy->inputNames[c]);
        CDeviceNameList inputs(copy->inputNames[c], sizeof copy->inputNames[c]);
        for (const QByteArray &name : m_inputNames[std::size_t(c)]) {
            QV_LOG_DEBUG("n=%d nOffset=%u %s", c, unsigned(inputs.Offset()), name.constData());
            if (!inputs.Append(name))
                break;
        }
    }
}

void XMediaManager::SendDeviceParams(std::uint16_t requester)
{
    RefreshDeviceBlock();
    if (m_host)
        m_host->SendConfCommand(requester, SUBCOMMAND_DEVPARAM, &m_block, sizeof m_block);
}

// Applies only what differs from the current settings. The old record stays in m_config until the
// end, because the audio comparisons and InternalApplyParam need both old and new values.
void XMediaManager::ApplyDeviceParams(const std::uint8_t *block, std::uint32_t length)
{
    if (!block || length != sizeof(ST_DEVICE_PARAM))
        return;
    ST_DEVICE_PARAM n;
    // The bytes are copied into a local record, which avoids alignment trouble and lets
    // InternalApplyParam work on the new channel records without touching the caller's block.
    std::memcpy(&n, block, sizeof n);
    ST_DEVICE_PARAM &current = m_config.Param();

    // The comparison is with g_AppInfo, not with the stored record, so the channels are switched
    // when the running state differs.
    if (n.UseTCP != g_AppInfo.bUseTCP) {
        for (IMediaChannel *channel : m_channels) {
            if (channel)
                channel->SetUseTCP(n.UseTCP);
        }
        g_AppInfo.bUseTCP = n.UseTCP;
    }

    std::uint8_t audioState = m_audioState;
    if (m_audio) {
        if (n.Capture != current.Capture) {
            m_audio->StopCapture();
            audioState = m_audio->StartCapture(n.Capture);
            QV_LOG_DEBUG("CDeviceDlg::StartAVCapture 3 nAudioCap=%d", int(audioState));
        }
        if (n.Player != current.Player) {
            m_audio->StopPlayback();
            m_audio->InitPlayback(n.Player);
        }
        if (n.FormateID != current.FormateID) {
            const std::uint32_t value = n.FormateID;
            m_audio->SetOption(IAudioEngine::OptionFormatId, &value);
        }
        if (n.HighLost != current.HighLost) {
            const std::uint32_t value = n.HighLost ? m_config.FecLevel() : 2;
            m_audio->SetOption(IAudioEngine::OptionFec, &value);
        }
    }

    // Channels beyond VideoCount and channels without a capture object keep their bit. The old
    // value is kept to detect changes after the loop.
    const std::uint8_t oldBits = m_videoBits;
    std::uint8_t bits = m_videoBits;
    const int channels = std::min<int>(n.VideoCount, kMaxCaptureChannels);
    for (int c = 0; c < channels; ++c) {
        IVideoCapture *capture = m_captures[std::size_t(c)];
        if (!capture)
            continue;
        const int r = InternalApplyParam(c, current.channels[c], n.channels[c], capture);
        if (!r && m_ownMediaId) {
            QV_LOG_WARN("启动视频失败，停止本地接收");
            if (m_host)
                m_host->OnUserStateNotify(std::uint16_t(m_ownMediaId + c), 0);
        }
        // Bit c stands for channel c: with bits 3 (channels 0 and 1 running), a failure on channel
        // 1 leaves 1.
        if (r)
            bits |= std::uint8_t(1u << c);
        else
            bits &= std::uint8_t(~(1u << c));
    }
    // The general failure message appears only when the last running capture is lost, not when
    // some still run or none ran before.
    if (bits == 0 && oldBits != 0 && m_host)
        m_host->ShowVideoStartFailed();
    if (bits != oldBits || audioState != m_audioState) {
        m_videoBits = bits;
        m_audioState = audioState;
        ReportState(bits, audioState, kKeep, kKeep, kKeep, kKeep);
    }
    if (std::memcmp(&n, &current, sizeof n) != 0) {
        // The new record must be stored before the camera settings are updated and the
        // configuration is written, as both calls take no record of their own.
        current = n;
        UpdateCameraSettings();
        WriteConfig();
    }
}

// Selects the level set for the picture size, loads the levels, and restarts the capture only if
// size or level changed. Otherwise the result is the channel's present bit in m_videoBits.
int XMediaManager::InternalApplyParam(int channel, const ST_CHANNEL_PARAM &oldRecord,
                                      ST_CHANNEL_PARAM &newRecord, IVideoCapture *capture)
{
    int r = (m_videoBits >> channel) & 1;
    if (newRecord.Size > 23)
        return 0;
    int w = 0;
    int h = 0;
    CMediaConfig::GetVideoSize(newRecord.Size, &w, &h);
    m_config.SelectLevelSet(w, h);
    m_config.LoadVideoLevels(newRecord.LevelSelect, newRecord.Codec, newRecord,
                             m_config.LevelSet());
    if (newRecord.Size != oldRecord.Size || newRecord.LevelSelect != oldRecord.LevelSelect) {
        // In single-camera mode the device is the chosen camera; otherwise channel and device
        // number are the same.
        const int device = SingleCamera() ? g_AppInfo.nCurCapVideoID : channel;
        r = StartCapture(capture, device, newRecord, w, h);
    }
    // Done on every pass that gets here, after a possible restart, because a changed input alone
    // does not restart the capture.
    capture->SelectSource(newRecord.Input);
    if (r)
        RemakeCamera(channel, oldRecord, newRecord);
    return r;
}

// ---- Cameras ------------------------------------------------------------------------------

XCameraManager &XMediaManager::Cameras()
{
    if (!m_cameras) {
        m_cameras = std::make_unique<XCameraManager>([this](unsigned channel) {
            std::lock_guard lock(m_cameraMutex);
            return channel < m_cameraSettings.size() ? m_cameraSettings[channel]
                                                     : CameraSettings{};
        });
    }
    return *m_cameras;
}

void XMediaManager::ControlCamera(int channel, int command)
{
    QV_LOG_DEBUG("ControlCamera CreateZNPTZ 111");
    // This check must come first, since the channel indexes the records next.
    if (channel < 0 || channel >= kMaxCaptureChannels) {
        QV_LOG_WARN("camera command for channel %d dropped", channel);
        return;
    }
    if (!HasPtzCamera(m_config.Param().channels[channel])) {
        QV_LOG_DEBUG("channel %d has no pan/tilt/zoom camera", channel);
        return;
    }
    // An unknown command becomes a stop, so 9 is sent as 0 and cannot leave a camera moving.
    if (command < 0 || command > 6)
        command = 0;
    m_ptzChannel = channel;
    Cameras().ControlCamera(unsigned(channel), command);
}

// Acts only if the type, port, address or CameBtl setting changed and the controller was last made
// for this channel. Other channels' controllers stay untouched.
void XMediaManager::RemakeCamera(int channel, const ST_CHANNEL_PARAM &oldRecord,
                                 const ST_CHANNEL_PARAM &newRecord)
{
    QV_LOG_DEBUG("InternalApplyParam CreateZNPTZ 11");
    const bool changed = oldRecord.CameraType != newRecord.CameraType
                         || oldRecord.CommPort != newRecord.CommPort
                         || oldRecord.CommAddr != newRecord.CommAddr
                         || oldRecord.CameBtl != newRecord.CameBtl;
    if (!changed || m_ptzChannel < 0 || !m_cameras)
        return;
    QV_LOG_DEBUG("InternalApplyParam CreateZNPTZ 22");
    if (m_ptzChannel != channel)
        return;
    QV_LOG_DEBUG("InternalApplyParam CreateZNPTZ 33");
    // The controller is dropped now; the camera thread makes the new one from the new
    // settings with the next request.
    m_cameras->ReleaseCamera();
    // The channel is remembered again only if the new record still has a steerable camera;
    // otherwise -1 shows that there is none. ApplyDeviceParams updates the camera settings
    // afterwards, before the next ControlCamera call on the same thread can use them.
    m_ptzChannel = -1;
    if (HasPtzCamera(newRecord)) {
        QV_LOG_DEBUG("InternalApplyParam CreateZNPTZ 44");
        m_ptzChannel = channel;
    }
}

// Does not create the manager: if none exists, no request was ever queued and there is nothing to
// wait for.
void XMediaManager::FlushCamera()
{
    if (m_cameras)
        m_cameras->Flush();
}
