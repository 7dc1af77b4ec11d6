/*
 * Measures a touch from the tick Down stores to the tick Up is given.
 */
#include "video/LongPressTracker.h"

void LongPressTracker::Down(std::uint64_t tick)
{
    m_nDownTick = tick;
    m_bDown = true;
}

bool LongPressTracker::Up(std::uint64_t tick)
{
    if (!m_bDown)
        return false;
    m_bDown = false;
    // Without the first test an earlier up tick would wrap the unsigned difference; 5000 to 6000
    // counts, 5999 does not.
    return tick >= m_nDownTick && tick - m_nDownTick >= kLongPressMs;
}
