/*
 * Converts between thumb pixels and slider positions: ThumbStartFor goes from a position to a
 * pixel, Drag from the pointer to both.
 */
#include "ui/SliderTravel.h"

#include <algorithm>
#include <cstdint>

// A maximum below the minimum is raised to it, because std::clamp needs ordered bounds.
CSliderTravel::CSliderTravel(int length, int thumb, int minimum, int maximum)
    : m_length(length), m_thumb(thumb), m_min(minimum), m_max(std::max(minimum, maximum))
{}

int CSliderTravel::Travel() const
{
    return std::max(0, m_length - m_thumb);
}

int CSliderTravel::ClampPos(int pos) const
{
    return std::clamp(pos, m_min, m_max);
}

int CSliderTravel::ThumbStartFor(int pos) const
{
    const int span = m_max - m_min;
    if (span <= 0)
        return 0;
    // The division rounds down: with a travel of 100 and range 0..30, position 10 starts at pixel
    // 33.
    const std::int64_t start = std::int64_t(Travel()) * (ClampPos(pos) - m_min) / span;
    return static_cast<int>(start);
}

CSliderTravel::Step CSliderTravel::Drag(int at, int pos) const
{
    if (at >= m_length)
        return {Travel(), ClampPos(std::min(pos + 1, m_max))};
    if (at <= 0)
        return {0, ClampPos(std::max(pos - 1, m_min))};
    const int travel = Travel();
    const int start = std::clamp(at - m_thumb / 2, 0, travel);
    if (travel == 0)
        return {start, ClampPos(pos)};
    // On that same slider, start 33 gives 33 * 30 / 100 = 9, so a round trip can lose one
    // position.
    const std::int64_t value = m_min + std::int64_t(start) * (m_max - m_min) / travel;
    return {start, ClampPos(static_cast<int>(value))};
}
