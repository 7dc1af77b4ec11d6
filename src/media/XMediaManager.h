#pragma once

#include "camera/CameraSettings.h"
#include "media/DeviceParams.h"
#include "media/MediaConfig.h"
#include "media/MediaLibrary.h"
#include "media/VideoFramePoster.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IAudioEngine;
class IMediaChannel;
class IMediaHandler;
class IMediaManagerHost;
class IVideoCapture;
class IVideoRenderer;
class XCameraManager;
struct MediaPlayParams;

// The one object through which the client drives the media library: the eight channel objects
// (0: own first camera, audio and every received source; 1..6: further own cameras; 7: the
// broadcast channel), the audio engine, the capture objects, the local audio/video settings and
// the device-parameter block, and the own pan/tilt/zoom cameras. Used on the UI thread; the
// broadcast channel is also used by the audio/video test's thread, under its own lock.
class XMediaManager
{
public:
    // Own cameras are captured on channels 0..6; channel 7 never carries a camera.
    static constexpr int kMaxCaptureChannels = 7;

    // The library and the files of the configuration object (Client.ini, ConfigVideo.ini).
    XMediaManager();
    XMediaManager(CMediaLibrary library, CMediaConfig::Paths paths);
    virtual ~XMediaManager();

    XMediaManager(const XMediaManager &) = delete;
    XMediaManager &operator=(const XMediaManager &) = delete;

    // The conference-room controller; null leaves reports and messages out.
    void SetHost(IMediaManagerHost *host) { m_host = host; }
    const CMediaLibrary &Library() const { return m_library; }

    // ---- Configuration -----------------------------------------------------------------
    void ReadConfig();
    void WriteConfig();
    const CMediaConfig &Config() const { return m_config; }
    const ST_DEVICE_PARAM &Params() const { return m_config.Param(); }

    // ---- Lifecycle -------------------------------------------------------------------------
    // Creates the channel objects; 1 when channel 0 exists.
    int InitModule(IMediaHandler *handler);
    // Starts audio and the camera captures.
    void StartVideoCapture();
    void MarkCapturesActive();
    void Login(std::uint16_t ownUserId, const char *serverAddress, std::uint16_t port,
               std::uint32_t a, std::int32_t b);
    void SetServerIp(const char *address);
    void Logout();
    void UninitModule();
    void ReleaseAllVideos();
    void Exit();

    // ---- Lookups ---------------------------------------------------------------------------
    // Channel object of an own id (own id + channel), else of channel 0; null when absent.
    IMediaChannel *GetVideoSource(std::uint16_t mediaId) const;
    bool IsOwnMediaId(std::uint16_t mediaId) const;
    IVideoCapture *GetVideoSlot(int channel) const;
    IVideoRenderer *GetMediaPlayer(std::uint16_t mediaId) const;
    IMediaChannel *Channel(int channel) const;
    IAudioEngine *GetAudioEngine() const { return m_audio; }
    int StartVideo(int channel, std::uint32_t bitrate, const MediaPlayParams *params);
    // Stops what StartVideo started (channel 7 under its lock).
    void StopVideo(int channel);
    void SetVideoCapture(int channel, bool on);
    void SetOwnVideoState(std::uint32_t on);
    int StartReceive(std::uint16_t mediaId, std::uint32_t value);
    int StopReceive(std::uint16_t mediaId);
    // The network samples of channel 0 (6 bytes each: u16 media id, u32 quality value);
    // empty without channel 0.
    std::vector<std::uint8_t> QueryAudioLevels() const;
    int StartCaptureChannel(int cameraIndex);
    // Lowers (true) or restores (false) the video the own cameras send, for a poor network:
    // every running capture starts again at half its bit rates and, while it stays at least
    // 320 x 180, half its picture's sides. Captures started later follow. The number of
    // captures started again; 0 when the state does not change.
    int SetSendReduced(bool reduced);
    bool IsSendReduced() const { return m_bSendReduced; }
    // The lowered settings of a capture.
    static constexpr int kLeastBitRate = 32;
    static void ReduceForPoorNetwork(int *width, int *height, int *bitRateNormal,
                                     int *bitRateBig);
    int StopVideoCapture(int channel);
    int DropRemovedCaptures();

    // ---- Devices and the device-parameter block ------------------------------------------
    void InitAudio();
    void RefreshDeviceBlock();
    void GetDeviceParams(std::uint8_t *out);
    const ST_DEVICE_PARAM_BLOCK &DeviceBlock() const { return m_block; }
    // Applies a settable block of exactly 207 bytes (the device dialog's or a checked remote
    // one); anything else is ignored.
    void ApplyDeviceParams(const std::uint8_t *block, std::uint32_t length);
    // Answers a device-parameter request: the whole block to the requester.
    void SendDeviceParams(std::uint16_t requester);
    // Endpoint ids of the audio devices: flow 1 capture, 2 playback; mode 1 gives the id of
    // endpoint `index`, mode 2 the index of the endpoint named `id` (-2 when none).
    static void EnumAudioEndpoints(QString &id, int &index, int flow, int mode);

    // ---- Cameras ---------------------------------------------------------------------------
    // Steers the pan/tilt/zoom camera of an own channel (0 stop, 1 left, 2 right, 3 up, 4 down,
    // 5 wide, 6 tele, other stop); channels outside 0..6 or without a camera are dropped.
    void ControlCamera(int channel, int command);
    // The channel the camera controller was last made for; -1 none.
    int CameraChannel() const { return m_ptzChannel; }
    // Waits until the camera requests so far were carried out (tests).
    void FlushCamera();

    // ---- State -----------------------------------------------------------------------------
    std::uint8_t VideoCaptureBits() const { return m_videoBits; }
    std::uint8_t AudioCaptureState() const { return m_audioState; }
    int VideoCaptureCount() const { return m_captureCount; }
    std::uint16_t OwnMediaId() const { return m_ownMediaId; }
    // What SetOwnVideoState last told the own channel (0 off, 1 on).
    std::uint32_t OwnVideoState() const { return m_ownVideoState; }
    const QList<QByteArray> &InputNames(int channel) const;
    const QList<QByteArray> &SizeNames(int channel) const;
    CVideoFramePoster &FramePoster() { return m_poster; }

protected:
    // Re-applies one channel record; non-zero when the channel's capture runs afterwards.
    int InternalApplyParam(int channel, const ST_CHANNEL_PARAM &oldRecord,
                           ST_CHANNEL_PARAM &newRecord, IVideoCapture *capture);

private:
    bool SingleCamera() const;
    // The picture size of a channel record within the conference's limits.
    void CaptureSize(const ST_CHANNEL_PARAM &record, int *width, int *height) const;
    // Starts a capture with a channel record (lowered while the network is poor).
    int StartCapture(IVideoCapture *capture, int device, const ST_CHANNEL_PARAM &record,
                     int width, int height);
    // Capture channels in use: min(cameras, conference limit, 7), at most 1 in single mode.
    int CaptureChannelCount(bool applySingle) const;
    // A state field's value that leaves the field as the last report had it.
    static constexpr std::uint8_t kKeep = 255;
    void ReportState(std::uint8_t bits, std::uint8_t audio, std::uint8_t count,
                     std::uint8_t fourth, std::uint8_t devices, std::uint8_t sixth);
    void StopAudio();
    void FillInputAndSizeNames(int channel, IVideoCapture *capture);
    void UpdateCameraSettings();
    void RemakeCamera(int channel, const ST_CHANNEL_PARAM &oldRecord,
                      const ST_CHANNEL_PARAM &newRecord);
    XCameraManager &Cameras();
    void ClearState();

    CMediaLibrary m_library;
    CMediaConfig m_config;
    IMediaManagerHost *m_host = nullptr;
    CVideoFramePoster m_poster;

    std::uint8_t m_audioState = 0;
    std::uint8_t m_videoBits = 0;
    int m_captureCount = 0;
    int m_captureDevices = 0;
    int m_playbackDevices = 0;
    std::array<IMediaChannel *, kMediaChannelCount> m_channels{};
    IAudioEngine *m_audio = nullptr;
    std::array<IVideoCapture *, kMediaChannelCount> m_captures{};
    std::uint16_t m_ownMediaId = 0;
    std::uint32_t m_ownVideoState = 0;
    bool m_bSendReduced = false;
    QByteArray m_serverAddress;
    ST_DEVICE_PARAM_BLOCK m_block{};
    std::array<QList<QByteArray>, kMediaChannelCount> m_inputNames;
    std::array<QList<QByteArray>, kMediaChannelCount> m_sizeNames;

    // Guards channel 7's channel and capture objects against the test thread.
    mutable std::mutex m_broadcastMutex;

    // The cameras are steered on the camera manager's thread, which reads their settings
    // through this copy.
    std::mutex m_cameraMutex;
    std::array<CameraSettings, kMediaChannelCount> m_cameraSettings{};
    std::unique_ptr<XCameraManager> m_cameras;
    int m_ptzChannel = -1;
};

// The process-wide media manager; the application object creates and deletes it.
extern XMediaManager *g_pMediaManager;
