/*
 * Lets the network tip through at most once per interval, and only when all conditions hold.
 */
#include "room/NetTipPrompt.h"

bool NetTipPrompt::Check(uint16_t state, bool smartAdjust, bool promptOn, uint32_t now)
{
    if (state != 0 || smartAdjust || !promptOn)
        return false;
    // Unsigned subtraction survives the counter's wrap: last 0xFFFFFF00, now 0x100 gives 512 ms.
    if (m_bShown && uint32_t(now - m_lastShown) < kIntervalMs)
        return false;
    m_bShown = true;
    m_lastShown = now;
    return true;
}
