#pragma once

#include "AudioOutput.h"

#include <QFile>
#include <QString>

#include <cstdint>

// The test form of the speaker: what the room plays is written to a WAV file (16-bit mono,
// 16 kHz) as it is played, its header kept true after every block so the file can be read while
// it grows. The service's journal notes the clock (steady, in ms) at the file's first sample.
class WavAudioOutput final : public AudioOutput
{
public:
    explicit WavAudioOutput(const QString &path);
    ~WavAudioOutput() override;

    bool Start() override;
    void Write(const std::int16_t *samples, int count) override;
    void Stop() override;

private:
    QFile m_file;
    std::uint32_t m_dataBytes = 0;
    bool m_first = true;
};
