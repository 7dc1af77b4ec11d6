#pragma once

#include <cstdint>

// Where the sound the room plays goes: 16-bit mono PCM at 16 kHz, written in 20 ms blocks as
// the room's mix makes them. The real form plays on the chosen playback device; the test form
// writes a WAV file.
class AudioOutput
{
public:
    static constexpr int kSampleRate = 16000;

    virtual ~AudioOutput() = default;

    // Opens the output; false when it cannot (logged).
    virtual bool Start() = 0;
    // Called on the mixing thread only, after Start.
    virtual void Write(const std::int16_t *samples, int count) = 0;
    virtual void Stop() = 0;
};
