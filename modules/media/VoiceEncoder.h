#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

struct OpusEncoder;

// Opus for the voice between clients: 20 ms frames of 16 kHz mono at about 24 kbit/s.
class VoiceEncoder
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kFrameSamples = kSampleRate / 50;
    static constexpr int kBitrate = 24000;

    VoiceEncoder();
    ~VoiceEncoder();

    VoiceEncoder(const VoiceEncoder &) = delete;
    VoiceEncoder &operator=(const VoiceEncoder &) = delete;

    bool IsValid() const { return m_encoder != nullptr; }
    // One frame of kFrameSamples samples; empty on failure (logged).
    QByteArray Encode(const std::int16_t *samples);

private:
    struct Free
    {
        void operator()(OpusEncoder *encoder) const;
    };
    std::unique_ptr<OpusEncoder, Free> m_encoder;
};
