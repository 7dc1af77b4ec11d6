#pragma once

#include "PcmPacer.h"
#include "RenderLoop.h"
#include "RoomSound.h"
#include "SparePictures.h"

#include <QAudioDevice>

#include <atomic>
#include <mutex>

class IMediaWindowHost;
class StandInAudio;

// The client's window host, shared by every channel of the stand-in, and the audio engine of
// channel 0, whose playback device the other channels' sound (a played file's) goes to. Also
// the threads every channel shares: the render loop that draws and hands over the pictures of
// every render stream, with the spare picture buffers, and the pacer of the generated sound.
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
    RenderLoop &Renders() { return m_renders; }
    SparePictures &Spares() { return m_spares; }
    PcmPacer &Pacer() { return m_pacer; }

private:
    StandInHost();

    std::atomic<IMediaWindowHost *> m_host{nullptr};
    std::mutex m_mutex;
    StandInAudio *m_audio = nullptr;
    RoomSound m_sound{[this] { return SpeakerMuted(); }};
    SparePictures m_spares{qsizetype(16) << 20};
    // Ended first, so that none of their work runs on while the rest goes.
    RenderLoop m_renders{2};
    PcmPacer m_pacer;
};
