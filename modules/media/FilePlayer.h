#pragma once

#include "platform/WinTypes.h"

#include <QAudioDevice>
#include <QSize>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class AudioReceiver;
class CameraFeed;
struct AVFormatContext;

// Plays a media file as the source of a broadcast channel: a thread reads it with libavformat,
// decodes it with libavcodec at the file's own pace and puts every picture into the channel's
// feed (which the channel's render streams show and its sender sends through a loopback
// server). The sound, as 16-bit mono PCM at 16 kHz in 20 ms blocks, goes to the media hub under
// the broadcast id: out to the other clients of a loopback server, and to this process's own
// playback device. At the end of the file the player tells the notify window (wParam 1) and
// waits for a seek.
class FilePlayer
{
public:
    static constexpr int kSampleRate = 16000;

    struct Setup
    {
        QString path;
        std::uint16_t mediaId = 0;
        std::shared_ptr<CameraFeed> feed;
        HWND notifyWindow = nullptr;
        std::uint32_t notifyMessage = 0;
        QAudioDevice playback;      // null: the sound is only sent
    };

    // Null when the file cannot be opened or has no stream libavcodec decodes.
    static std::unique_ptr<FilePlayer> Open(const Setup &setup);
    ~FilePlayer();

    FilePlayer(const FilePlayer &) = delete;
    FilePlayer &operator=(const FilePlayer &) = delete;

    double Duration() const { return m_duration; }
    // The size of the file's pictures; invalid when it has none.
    QSize PictureSize() const;
    double Position() const;
    bool IsPaused() const;
    void SetPaused(bool paused);
    void Seek(double seconds);
    // 0 full volume, down to -10000 (silence), linear between.
    void SetVolume(int volume);

private:
    struct Input;

    FilePlayer(const Setup &setup, std::unique_ptr<Input> input);
    void Run();
    // Waits until the file's time `seconds` is due; false when the player stops or the file's
    // place changed (seek) meanwhile.
    bool WaitUntilDue(double seconds, std::uint64_t generation);
    void SendPcm(const std::int16_t *samples, int count, double at);

    using Clock = std::chrono::steady_clock;

    Setup m_setup;
    std::unique_ptr<Input> m_input;
    double m_duration = 0;
    std::unique_ptr<AudioReceiver> m_local;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_paused = false;
    bool m_atEnd = false;
    double m_position = 0;
    double m_seekTo = -1;           // a seek asked for; below 0: none
    std::uint64_t m_generation = 0; // counts seeks
    Clock::time_point m_origin;     // the wall time of the file's time 0 while playing
    int m_volume = 0;
    std::thread m_thread;
};
