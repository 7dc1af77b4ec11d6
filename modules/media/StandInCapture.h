#pragma once

#include "interfaces/IVideoCapture.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class CameraFeed;
class FilePlayer;
class StandInCamera;

// The capture object of one channel. Start runs the machine's camera of that index through Qt
// Multimedia when there is one; without one the channel still "captures" and its own source
// shows the test picture. StartPlay (the broadcast and test file) plays the file as the
// channel's source (FilePlayer) once libavformat has opened it and found a stream it can
// decode; any other file fails. PlayControl steers the file that plays.
class StandInCapture final : public IVideoCapture
{
public:
    StandInCapture();
    ~StandInCapture();

    const std::shared_ptr<CameraFeed> &Feed() const { return m_feed; }
    int FrameRate() const { return m_frameRate.load(); }
    // The picture size the capture was started with (the channel's size); 640 x 360 when it
    // named none.
    int Width() const { return m_width.load(); }
    int Height() const { return m_height.load(); }
    // The bit rate (kbit/s) the capture was started with for its sent stream (the big
    // stream's); 0 when it named none.
    int BitRate() const { return m_bitRate.load(); }
    bool IsCapturing() const { return m_capturing.load(); }
    bool IsSending() const { return m_sending.load(); }
    bool IsPlaying() const { return m_playing.load(); }
    // The channel's own media id (its log-in id), under which a played file's sound goes out.
    void SetMediaId(std::uint16_t mediaId) { m_mediaId.store(mediaId); }
    int SelectedInput() const { return m_input.load(); }

    int Start(int device, int codec, int encodeMode, int frameRate, int qualityNormal,
              int bitRateNormal, int qualityBig, int bitRateBig, int maxBitRate, int width,
              int height, std::uint32_t extra) override;
    void Slot1(std::uint8_t) override {}
    void Slot2() override {}
    int GetSourceCount() override;
    int GetSourceName(int index, char16_t *name, int capacity) override;
    void SelectSource(std::uint8_t input) override { m_input.store(input); }
    int GetFormatCount() override;
    int GetFormat(int index, ST_VIDEO_FORMAT *format) override;
    void SetNetMode(int, int, int) override {}
    void Slot9() override {}
    void Slot10() override {}
    void StopCapture() override;
    int StartPlay(int channel, int codec, int encodeMode, int frameRate, int qualityNormal,
                  int bitRateNormal, int qualityBig, int bitRateBig, int maxBitRate, int width,
                  int height, const MediaPlayParams *params) override;
    int PlayControl(MediaPlayParams *params, int command) override;
    void StopPlay() override;
    void EnableSend(std::uint32_t on) override { m_sending.store(on != 0); }
    // False once the camera it captures from was unplugged (a simulated unplug).
    bool IsDeviceOk() override;

private:
    void ReleaseCamera();
    void SetSize(int width, int height);

    std::shared_ptr<CameraFeed> m_feed;
    std::atomic<int> m_frameRate{15};
    std::atomic<int> m_width{640};
    std::atomic<int> m_height{360};
    std::atomic<int> m_bitRate{0};
    std::atomic<int> m_input{0};
    std::atomic<int> m_device{-1};
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_sending{true};
    std::atomic<bool> m_playing{false};
    std::atomic<std::uint16_t> m_mediaId{0};
    std::mutex m_playerMutex;
    std::unique_ptr<FilePlayer> m_player;
    QString m_playPath;
    std::unique_ptr<StandInCamera> m_camera;
};
