#pragma once

#include <cstdint>

// Tells a long press from a tap: a touch held for at least kLongPressMs between its down and
// its up. The ticks are the input events' time stamps in milliseconds.
class LongPressTracker
{
public:
    static constexpr std::uint64_t kLongPressMs = 1000;

    void Down(std::uint64_t tick);
    // True when this up ends a long press; the press is over either way.
    bool Up(std::uint64_t tick);
    void Cancel() { m_bDown = false; }
    bool IsDown() const { return m_bDown; }

private:
    std::uint64_t m_nDownTick = 0;
    bool m_bDown = false;
};
