#pragma once

#include "AudioInput.h"
#include "PcmPacer.h"

#include <QString>

#include <mutex>
#include <vector>

// The test form of the microphone: the samples of a 16-bit mono WAV file at 16 kHz, a block
// every 20 ms on the sound pacer's thread, from the start again at the file's end. The
// service's journal notes the clock (steady, in ms) at the file's first sample.
class WavAudioInput final : public AudioInput, private PcmPacer::Source
{
public:
    explicit WavAudioInput(const QString &path);
    ~WavAudioInput() override;

    bool Start(BlockSink sink) override;
    void Stop() override;

private:
    void Block(PcmPacer::Clock::time_point now) override;

    QString m_path;
    std::vector<std::int16_t> m_samples;
    BlockSink m_sink;
    bool m_added = false;
    // Used by the pacer's thread only.
    bool m_started = false;
    std::size_t m_at = 0;
};
