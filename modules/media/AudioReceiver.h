#pragma once

#include <QAudioDevice>
#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>

class QAudioSink;
class QIODevice;
class QObject;
class QThread;

// Receives the sound of another client of the loopback server (or of a simulated participant):
// its PCM frames are counted on arrival, handed to the room's sound for a local recording and,
// when a playback device was chosen, played through Qt Multimedia (a QAudioSink on a thread of
// its own). Without a device the frames are only counted and recorded. The service's journal
// notes the first frame and, when the receiver ends, how many arrived and how many were played.
class AudioReceiver
{
public:
    // `device` null: no playback, the frames are counted only.
    AudioReceiver(std::uint16_t mediaId, const QAudioDevice &device);
    ~AudioReceiver();

    AudioReceiver(const AudioReceiver &) = delete;
    AudioReceiver &operator=(const AudioReceiver &) = delete;

    std::uint64_t Frames() const { return m_frames.load(); }

private:
    // On the player thread: opens the sink for the frame's format and writes the samples.
    void Play(const QByteArray &pcm, int sampleRate, int channels);

    std::uint16_t m_mediaId;
    QAudioDevice m_device;
    std::atomic<std::uint64_t> m_frames{0};
    std::atomic<std::uint64_t> m_played{0};
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;         // lives on m_thread
    std::unique_ptr<QAudioSink> m_sink;         // made, used and ended on m_thread
    QIODevice *m_output = nullptr;
    bool m_refused = false;                     // the device took no format: logged once
    int m_token = 0;
};
