/*
 * Lays out a scroll bar along its length from a copied scroll state. The constructor fixes the
 * thickness, track and thumb length once; offsets and part spans are worked out from these on each
 * call. Hit testing and dragging use the real thumb, while drawing uses one that vanishes when
 * everything fits. Products are formed in 64 bits, so large ranges do not overflow.
 */
#include "ui/SkinScrollGeometry.h"

#include "ui/ToolkitMessages.h"

#include <algorithm>
#include <cstdint>

CSkinScrollGeometry::CSkinScrollGeometry(int length, int cell, double scale, const SCROLLINFO &info)
    : m_info(info), m_length(std::max(0, length))
{
    m_thickness = static_cast<int>(cell * scale);
    m_track = std::max(0, static_cast<int>(m_length - 2 * cell * scale));

    // An empty (or inverted) range has nothing to show a thumb for.
    const std::int64_t range = std::int64_t(info.nMax) - info.nMin + 1;
    // Also keeps the clamp below valid, since its lower bound must not exceed the track.
    if (m_track < kMinThumb || range <= 0) {
        m_thumb = 0;
    } else {
        // With a track of 170, range 0..99 and page 20, the thumb is 20 * 170 / 100 = 34.
        std::int64_t thumb = std::int64_t(info.nPage) * m_track / range;
        m_thumb = static_cast<int>(std::clamp<std::int64_t>(thumb, kMinThumb, m_track));
    }
}

int CSkinScrollGeometry::ArrowLength() const
{
    return m_track == 0 ? m_length / 2 : m_thickness;
}

int CSkinScrollGeometry::DrawnThumbLength() const
{
    return EverythingVisible() ? 0 : m_thumb;
}

int CSkinScrollGeometry::ScrollSpanCount() const
{
    const std::int64_t span =
        std::int64_t(m_info.nMax) - m_info.nMin - std::int64_t(m_info.nPage) + 1;
    return static_cast<int>(std::clamp<std::int64_t>(span, 0, INT32_MAX));
}

int CSkinScrollGeometry::MaxPos() const
{
    // A zero page counts as one, so the last position is nMax and not nMax + 1.
    const std::int64_t page = std::max<std::int64_t>(m_info.nPage, 1);
    const std::int64_t last = std::int64_t(m_info.nMax) - page + 1;
    return static_cast<int>(std::clamp<std::int64_t>(last, m_info.nMin, INT32_MAX));
}

int CSkinScrollGeometry::Position() const
{
    // A track position of -1 stands for none.
    return m_info.nTrackPos == -1 ? m_info.nPos : m_info.nTrackPos;
}

int CSkinScrollGeometry::ThumbOffset(bool drawing) const
{
    const int thumb = drawing ? DrawnThumbLength() : m_thumb;
    const int room = m_track - thumb;
    const int span = ScrollSpanCount();
    // Nothing can scroll: a drawn thumb of length 0 sits mid-track, so the two page parts share
    // the track.
    if (span == 0)
        return room / 2;
    // Positions count from the minimum; one outside the range still keeps the thumb inside.
    const std::int64_t p =
        std::clamp<std::int64_t>(std::int64_t(Position()) - m_info.nMin, 0, span);
    // With room 136 and span 80, position 40 from the minimum gives 136 * 40 / 80 = 68.
    return static_cast<int>(std::int64_t(room) * p / span);
}

ScrollSpan CSkinScrollGeometry::Part(int part, bool drawing) const
{
    const int arrow = ArrowLength();
    const int offset = ThumbOffset(drawing);
    const int thumb = drawing ? DrawnThumbLength() : m_thumb;
    const int thumbBegin = arrow + offset;
    const int thumbEnd = thumbBegin + thumb;
    switch (part) {
    case SB_LINEUP:
        return {0, arrow};
    case SB_PAGEUP:
        return {arrow, thumbBegin};
    case SB_THUMBTRACK:
        return {thumbBegin, thumbEnd};
    case SB_PAGEDOWN:
        return {thumbEnd, m_length - arrow};
    case SB_LINEDOWN:
        return {m_length - arrow, m_length};
    default:
        return {};
    }
}

int CSkinScrollGeometry::HitTest(int along) const
{
    if (along < 0)
        return -1;
    // Parts are tried in order along the bar, so comparing ends is enough; an empty part ends
    // where the one before it does and is passed over.
    for (int part : {SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK, SB_PAGEDOWN, SB_LINEDOWN}) {
        if (Part(part).end > along)
            return part;
    }
    return -1;
}

int CSkinScrollGeometry::DragPosition(int startPos, int delta) const
{
    const int room = m_track - m_thumb;
    std::int64_t pos = startPos;
    // The inverse of ThumbOffset: 17 pixels with room 136 and span 80 move 17 * 80 / 136 = 10
    // positions. Without room the start position stays, clamped.
    if (room > 0)
        pos += std::int64_t(delta) * ScrollSpanCount() / room;
    return static_cast<int>(std::clamp<std::int64_t>(pos, MinPos(), MaxPos()));
}

bool CSkinScrollGeometry::CanRepeatLine(int code) const
{
    if (code == SB_LINEUP)
        return m_info.nPos > MinPos();
    if (code == SB_LINEDOWN)
        return m_info.nPos < MaxPos();
    return false;
}
