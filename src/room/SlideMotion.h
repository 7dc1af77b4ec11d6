#pragma once

// The steps of the slide tab's animation: the tab and the full-screen bar move together, one
// scaled pixel per step, down from above the screen until the bar stands at y 10, or up until
// the tab is back at the top edge.
class CSlideMotion
{
public:
    enum class Direction { None, Down, Up };
    static constexpr int kDownPeriodMs = 5;
    static constexpr int kUpPeriodMs = 7;

    struct Position
    {
        int tabY = 0;
        int barY = 0;
    };

    // Starts a slide at the given display scale.
    void Start(Direction direction, double scale);
    void Stop() { m_direction = Direction::None; }
    Direction Running() const { return m_direction; }
    int PeriodMs() const { return m_direction == Direction::Up ? kUpPeriodMs : kDownPeriodMs; }
    // The next position; false (and the slide ends) when the slide has arrived.
    bool Step(Position &position);

private:
    Direction m_direction = Direction::None;
    int m_nDelta = 1;
    int m_nScaledBar = 60;
    Position m_next;
};
