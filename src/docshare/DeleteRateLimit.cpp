/*
 * Refuses a delete that comes under a second after the last one allowed.
 */
#include "docshare/DeleteRateLimit.h"

#include <chrono>

CDeleteRateLimit::CDeleteRateLimit()
    : m_clock([] {
          return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
      })
{
}

bool CDeleteRateLimit::Allow()
{
    const std::int64_t now = m_clock();
    // A refusal leaves m_nLast alone: after 0, 900 is refused, 1000 passes.
    if (m_bAny && now - m_nLast < 1000)
        return false;
    m_bAny = true;
    m_nLast = now;
    return true;
}
