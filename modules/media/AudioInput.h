#pragma once

#include <cstdint>
#include <functional>

// Where the audio engine's microphone samples come from: 20 ms blocks of 16-bit mono PCM at
// 16 kHz, handed to the sink at the pace of the clock on the sound pacer's thread. The real form
// reads the chosen capture device; the test form reads a WAV file.
class AudioInput
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockSamples = kSampleRate / 50;

    using BlockSink = std::function<void(const std::int16_t *samples, int count)>;

    virtual ~AudioInput() = default;

    // Starts handing blocks to `sink`; false when the input cannot start (logged).
    virtual bool Start(BlockSink sink) = 0;
    // Stops; returns after a block that is being handed over, none comes afterwards.
    virtual void Stop() = 0;
};
