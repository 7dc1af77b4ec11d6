#pragma once

#include "PacedPcmSource.h"

#include <cstdint>
#include <functional>

// The own sound of channel 0 through the loopback server: while audio capture is on and the
// user is logged in there, 20 ms blocks of 16-bit mono PCM at 16 kHz go to the media hub,
// which relays them to the other clients. The stand-in captures no device: the blocks carry a
// generated tone (440 Hz), so that the path runs on machines without audio devices.
class ToneSender
{
public:
    static constexpr int kToneHz = 440;

    // `active` says whether capture is on; asked before every block.
    ToneSender(std::uint16_t mediaId, std::function<bool()> active);

private:
    PacedPcmSource m_source;
};
