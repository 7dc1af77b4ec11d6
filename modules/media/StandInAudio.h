#pragma once

#include "interfaces/IAudioEngine.h"

#include <QAudioDevice>
#include <QCryptographicHash>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class AudioInput;
class AudioOutput;

// The audio engine of channel 0. StartCapture reads the chosen capture device (Qt Multimedia,
// 16 kHz mono; the test input where one is listed): the microphone's volume and mute act on its
// samples, the microphone level (option 101) is the peak of the last block, and each block goes
// to the voice sink while one is set (the channel's sender through a loopback server). Without
// a device nothing is captured and the level is 0. InitPlayback opens the chosen playback device
// (or the test output) for the room's sound (RoomSound), played at the speaker's volume and
// mute; the speaker level (option 102) is the peak of the last block played. With option 9
// (LocalPlay) the microphone is heard on the speaker too. A PCM playback stream (the speaker
// test) plays on the speaker over the room's sound; PlayPcm refuses (0) a piece while the
// speaker still has enough of the stream to play, so that its feeder offers the piece again.
// The stream is journaled on the loopback service when it stops: how many bytes were taken and
// their MD5, so that a test sees what it was asked to play.
class StandInAudio final : public IAudioEngine
{
public:
    using VoiceSink = std::function<void(const std::int16_t *samples, int count)>;

    StandInAudio();
    ~StandInAudio();

    // The level (0..100) of a block: its peak against full scale.
    static std::int32_t PeakLevel(const std::int16_t *samples, int count);

    std::uint8_t StartCapture(std::uint8_t deviceIndex) override;
    void StopCapture() override;
    int InitPlayback(std::uint8_t deviceIndex) override;
    void StopPlayback() override;
    int GetOption(std::uint32_t option, std::int32_t *value) override;
    int SetOption(std::uint32_t option, const std::uint32_t *value) override;
    void Slot6() override {}
    void Slot7() override {}
    void Slot8() override {}
    void Slot9() override {}
    int StartPcmPlayback() override;
    int PlayPcm(const std::uint8_t *data, std::uint32_t length) override;
    void StopPcmPlayback() override;
    void SetNotifyWindow(HWND window) override;

    // Where the captured blocks go; an empty sink ends that, waiting for a block being handed
    // over.
    void SetVoiceSink(VoiceSink sink);
    bool SpeakerMuted();
    // The playback device opened with InitPlayback; null when none is open (or the test output).
    QAudioDevice PlaybackDevice();

private:
    // The room's mix knows the own microphone by this source id (no source has id 0).
    static constexpr std::uint16_t kOwnVoice = 0;

    // The volume (0..100) and mute of the microphone or the speaker as a gain.
    double Gain(bool mic);
    // True while the own microphone is heard on the speaker (option 9).
    bool LocalPlay();
    // On the capture's thread.
    void Captured(const std::int16_t *samples, int count);
    // On the room sound's mixing thread.
    void Play(const std::int16_t *samples, int count);

    std::mutex m_mutex;
    std::map<std::uint32_t, std::int32_t> m_options;
    std::unique_ptr<AudioInput> m_input;
    std::unique_ptr<AudioOutput> m_output;
    QAudioDevice m_playbackDevice;
    std::atomic<std::int32_t> m_micLevel{0};
    std::atomic<std::int32_t> m_speakerLevel{0};
    std::mutex m_voiceMutex;        // held while a block is handed to the voice sink
    VoiceSink m_voiceSink;
    HWND m_notify = nullptr;
    bool m_pcmPlaying = false;
    std::uint64_t m_pcmBytes = 0;
    QCryptographicHash m_pcmDigest{QCryptographicHash::Md5};
};
