#pragma once

#include <cstdint>

// When the status bar shows its network tip by itself: the network turned poor, the smart
// adjustment is off, the prompt is on, and the tip has not been shown in the last 90 s (the
// time in ms, a tick count that may wrap).
class NetTipPrompt
{
public:
    static constexpr uint32_t kIntervalMs = 90000;

    // True when the tip is to be shown now; the time is then remembered.
    bool Check(uint16_t state, bool smartAdjust, bool promptOn, uint32_t now);

private:
    bool m_bShown = false;
    uint32_t m_lastShown = 0;
};
