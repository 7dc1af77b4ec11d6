#pragma once

#include <cstdint>
#include <functional>

// Lets one delete request through per second, timed on a monotonic clock (a changed wall clock
// neither blocks nor frees a request).
class CDeleteRateLimit
{
public:
    using Clock = std::function<std::int64_t()>; // milliseconds, never going back

    CDeleteRateLimit();
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // True, and the request remembered, when the last one is at least 1000 ms old.
    bool Allow();

private:
    Clock m_clock;
    bool m_bAny = false;
    std::int64_t m_nLast = 0;
};
