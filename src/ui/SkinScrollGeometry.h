#pragma once

#include "ui/ScrollInfo.h"

// A stretch [begin, end) along a scroll bar.
struct ScrollSpan
{
    int begin = 0;
    int end = 0;

    int Length() const { return end > begin ? end - begin : 0; }
    bool IsEmpty() const { return end <= begin; }
    bool Contains(int v) const { return v >= begin && v < end; }
    bool operator==(const ScrollSpan &o) const = default;
};

// The layout of a skinned scroll bar along its length: arrows, track parts and thumb for a
// scroll state, which part a point hits, where a dragged thumb puts the position and whether
// a held arrow may scroll further. Coordinates run along the bar (y of a vertical bar, x of a
// horizontal one). The skin is drawn for cells of `cell` logical pixels at display scale
// `scale`.
class CSkinScrollGeometry
{
public:
    // The thumb is never shorter than this while the track has room for it.
    static constexpr int kMinThumb = 6;

    CSkinScrollGeometry(int length, int cell, double scale, const SCROLLINFO &info);

    int Length() const { return m_length; }
    // Drawn thickness of the bar and the normal arrow length.
    int Thickness() const { return m_thickness; }
    // Room between the two arrows.
    int TrackLength() const { return m_track; }
    int ArrowLength() const;
    // Thumb length for hit testing and dragging; 0 when the range is empty.
    int ThumbLength() const { return m_thumb; }
    // Thumb length as drawn: also 0 while everything is visible.
    int DrawnThumbLength() const;
    // Distance of the thumb from the end of the first arrow.
    int ThumbOffset(bool drawing) const;

    // How far the position can move: nMax - nMin - nPage + 1, never below 0.
    int ScrollSpanCount() const;
    bool EverythingVisible() const { return ScrollSpanCount() == 0; }
    int MinPos() const { return m_info.nMin; }
    // The last position at which a page still fits: nMax - nPage + 1 (never below nMin).
    int MaxPos() const;

    // Part by scroll code: SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK, SB_PAGEDOWN, SB_LINEDOWN.
    ScrollSpan Part(int part, bool drawing = false) const;
    // The part under a point (along the bar), or -1.
    int HitTest(int along) const;

    // The position for a thumb dragged by delta pixels from where it held startPos.
    int DragPosition(int startPos, int delta) const;
    // Whether a held arrow (SB_LINEUP or SB_LINEDOWN) may scroll once more.
    bool CanRepeatLine(int code) const;

private:
    int Position() const;

    SCROLLINFO m_info;
    int m_length = 0;
    int m_thickness = 0;
    int m_track = 0;
    int m_thumb = 0;
};
