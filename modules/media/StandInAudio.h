#pragma once

#include "interfaces/IAudioEngine.h"

#include <QAudioDevice>
#include <QCryptographicHash>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

// The audio engine of channel 0: remembers the chosen devices and options; it captures no
// sound. The levels (options 101 and 102) come from a generated signal whose loudness rises and
// falls, so that meters move on machines without audio devices; a muted device reports 0. The
// playback device it opened (Qt Multimedia) plays what other clients of a loopback server send.
// Whether capture was asked for (with or without a device) decides whether channel 0 sends its
// tone through a loopback server. A PCM playback stream (the speaker test) is journaled on the
// loopback service when it stops: how many bytes it was given and their MD5, so that a test sees
// what it was asked to play.
class StandInAudio final : public IAudioEngine
{
public:
    StandInAudio();
    // The generated level (0..100) at a time in ms, with a phase per device.
    static std::int32_t GeneratedLevel(std::int64_t ms, int device);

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

    bool CaptureAskedFor() const { return m_askedFor.load(); }
    bool SpeakerMuted();
    // The playback device opened with InitPlayback; null when none is open.
    QAudioDevice PlaybackDevice();

private:
    std::mutex m_mutex;
    std::map<std::uint32_t, std::int32_t> m_options;
    bool m_capturing = false;
    std::atomic<bool> m_askedFor{false};
    bool m_playing = false;
    std::uint8_t m_playbackIndex = 0;
    HWND m_notify = nullptr;
    bool m_pcmPlaying = false;
    std::uint64_t m_pcmBytes = 0;
    QCryptographicHash m_pcmDigest{QCryptographicHash::Md5};
};
