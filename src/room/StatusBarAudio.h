#pragma once

#include "foundation/XCriticalSection.h"

#include <cstdint>

class IAudioEngine;

// What the status bar keeps of the audio engine, without windows: the microphone and speaker
// volumes and mutes, and the animation phase of each button. The media library's threads use
// the engine too, so every engine call runs under one lock. No engine (before the media
// connection is ready): nothing is read or written and the phases stay at 0.
class StatusBarAudio
{
public:
    enum Device { Mic = 0, Speaker = 1 };

    // What one poll found; the caller shows it.
    struct Poll
    {
        bool micMuteChanged = false;
        bool speakerMuteChanged = false;
        bool micPhaseChanged = false;      // the phase moved and the microphone is not muted
        bool speakerPhaseChanged = false;
        bool micVolumeChanged = false;     // only while its pop-up is closed
        bool speakerVolumeChanged = false;
    };

    // A level of the engine as the meter shows it: 120 %, at most 100.
    static int ScaleLevel(int level);
    // The next animation phase: 0, 1, 2, 0 ...; a silent device goes back to 0.
    static constexpr int kLastPhase = 2;
    static int NextPhase(int phase, int scaledLevel);

    // Takes the engine (null: none) and reads both volumes. Both devices are unmuted, so that
    // a conference always starts with sound, except one the user muted on the bar meanwhile:
    // that mute is written to the engine.
    void Attach(IAudioEngine *engine);
    IAudioEngine *Engine() const { return m_pEngine; }

    // The 200 ms poll; popupOpen[device] keeps a volume out of a slider the user holds.
    Poll PollEngine(bool micPopupOpen, bool speakerPopupOpen);
    // The mute button: inverts the device's mute and writes it; the new state.
    bool ToggleMute(Device device);
    // A slider moved to position 0..100 (top = 0): volume 100 - position is written when it
    // differs from the one kept; true when written.
    bool SetSliderPos(Device device, int position);
    // Reads the volume again (a pop-up opens); the volume kept.
    int RefreshVolume(Device device);

    bool IsMuted(Device device) const { return m_muted[device] != 0; }
    int Volume(Device device) const { return m_volume[device]; }
    int Phase(Device device) const { return m_phase[device]; }
    int Level(Device device) const { return m_level[device]; }

private:
    int32_t Read(uint32_t option) const;
    void Write(uint32_t option, int32_t value);

    XCriticalSection m_lock;
    IAudioEngine *m_pEngine = nullptr;
    int32_t m_muted[2] = {0, 0};
    int32_t m_volume[2] = {0, 0};
    int32_t m_phase[2] = {0, 0};
    int32_t m_level[2] = {0, 0};
};
