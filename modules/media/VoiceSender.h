#pragma once

#include "VoiceEncoder.h"

#include <cstdint>

// The own voice of channel 0 through the loopback server: each 20 ms block the microphone gives
// (after its volume and mute) goes out as one Opus frame with the next sequence number.
class VoiceSender
{
public:
    explicit VoiceSender(std::uint16_t mediaId);

    // On the capture's thread; a block of VoiceEncoder::kFrameSamples.
    void Send(const std::int16_t *samples, int count);

private:
    std::uint16_t m_mediaId;
    VoiceEncoder m_encoder;
    std::uint32_t m_frames = 0;      // its low 16 bits are the sequence number
};
