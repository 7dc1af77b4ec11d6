#pragma once

#include "RoomSound.h"

#include <QAudioDevice>

#include <atomic>
#include <mutex>

class IMediaWindowHost;
class StandInAudio;

// The client's window host, shared by every channel of the stand-in, and the audio engine of
// channel 0, whose playback device the other channels' sound (a played file's) goes to.
class StandInHost
{
public:
    static StandInHost &Instance();

    void SetWindowHost(IMediaWindowHost *host) { m_host.store(host); }
    IMediaWindowHost *WindowHost() const { return m_host.load(); }

    // Channel 0 names its engine while it lives (null when it ends).
    void SetAudio(StandInAudio *audio);
    void ReleaseAudio(const StandInAudio *audio);
    // The playback device the engine opened; null when none is open.
    QAudioDevice PlaybackDevice();
    // True while the engine's speaker is muted.
    bool SpeakerMuted();
    // The sound the room plays, which the channels hand to a registered recorder.
    RoomSound &Sound() { return m_sound; }

private:
    std::atomic<IMediaWindowHost *> m_host{nullptr};
    std::mutex m_mutex;
    StandInAudio *m_audio = nullptr;
    RoomSound m_sound{[this] { return SpeakerMuted(); }};
};
