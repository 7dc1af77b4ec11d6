#pragma once

// Where a slider's thumb stands along its track and which position a drag gives, for a track
// of `length` pixels, a thumb of `thumb` pixels and the range [minimum, maximum]. The thumb
// travels over length - thumb pixels; positions spread evenly over that travel.
class CSliderTravel
{
public:
    struct Step
    {
        int thumbStart = 0;
        int pos = 0;
        bool operator==(const Step &o) const = default;
    };

    CSliderTravel(int length, int thumb, int minimum, int maximum);

    int Travel() const;
    int ClampPos(int pos) const;
    // Thumb start for a position.
    int ThumbStartFor(int pos) const;
    // The pointer at `at` along the track while dragging, with the position now pos. At or
    // beyond an end the thumb stays at that end and the position steps by one toward it;
    // elsewhere the thumb centres on the pointer and the position follows the thumb. A thumb
    // as long as the track leaves the position as it is.
    Step Drag(int at, int pos) const;

private:
    int m_length;
    int m_thumb;
    int m_min;
    int m_max;
};
