#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class VoiceStream;

// Receives the sound of one source: another client's voice (Opus, decoded here on its own,
// lost frames concealed), or PCM (a simulated participant's voice, a broadcast file's sound).
// What it receives goes to the room's sound, which mixes every source and plays the mix on the
// speaker and hands it to a local recording. The service's journal notes the first frame and,
// when the receiver ends, how many frames arrived, how many were made up and how many came too
// late to be played.
class AudioReceiver
{
public:
    explicit AudioReceiver(std::uint16_t mediaId);
    ~AudioReceiver();

    AudioReceiver(const AudioReceiver &) = delete;
    AudioReceiver &operator=(const AudioReceiver &) = delete;

    std::uint64_t Frames() const { return m_frames.load(); }

private:
    std::uint16_t m_mediaId;
    std::atomic<std::uint64_t> m_frames{0};
    std::mutex m_mutex;                     // the voice: frames of a source come one at a time
    std::unique_ptr<VoiceStream> m_voice;
    int m_token = 0;
};
