#pragma once

#include "PacedPcmSource.h"

#include <cstdint>

// The voice of a simulated participant of the loopback service whose sound the room receives:
// while the participant holds the floor (speaks), 20 ms blocks of 16-bit mono PCM at 16 kHz,
// a hum with a pitch of its own that rises and falls like syllables, reach this process's
// listeners of the participant's source through the media hub, as another client's sound does.
// Nothing is sent to other clients: each client hears the simulated participants by itself.
class SimulatedVoice
{
public:
    explicit SimulatedVoice(std::uint16_t mediaId);

private:
    PacedPcmSource m_source;
};
