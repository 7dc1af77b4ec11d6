#pragma once

#include <cstdint>

// Bit n (0 to 7) of a flag byte; a larger n is never set.
constexpr bool CheckBit(std::uint8_t flags, int n)
{
    return n >= 0 && n < 8 && (flags >> n) & 1u;
}

// Sets or clears bit n (0 to 7) of the flag byte; a larger n changes nothing.
constexpr void SetBit(std::uint8_t &flags, int n, bool on)
{
    if (n < 0 || n >= 8)
        return;
    if (on)
        flags = std::uint8_t(flags | (1u << n));
    else
        flags = std::uint8_t(flags & ~(1u << n));
}
