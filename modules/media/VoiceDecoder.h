#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

struct OpusDecoder;

// Decodes the voice of one sender (see VoiceEncoder); a lost frame is made up by Opus's own
// concealment from what came before.
class VoiceDecoder
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kFrameSamples = kSampleRate / 50;

    VoiceDecoder();
    ~VoiceDecoder();

    VoiceDecoder(const VoiceDecoder &) = delete;
    VoiceDecoder &operator=(const VoiceDecoder &) = delete;

    // One packet of a 20 ms frame into kFrameSamples samples; false for a packet of another
    // length or one Opus refuses.
    bool Decode(const QByteArray &packet, std::int16_t *samples);
    // The frame that was lost, made up.
    bool Conceal(std::int16_t *samples);
    // Forgets the sound so far (the sender started again).
    void Reset();

private:
    struct Free
    {
        void operator()(OpusDecoder *decoder) const;
    };
    std::unique_ptr<OpusDecoder, Free> m_decoder;
};
