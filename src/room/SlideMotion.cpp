/*
 * Start sets the first position and the step, and the caller then repeats Step until it returns
 * false. Step hands out the stored position before moving it on, so the first call gives the
 * starting position itself.
 */
#include "room/SlideMotion.h"

void CSlideMotion::Start(Direction direction, double scale)
{
    m_direction = direction;
    m_nDelta = int(1 * scale);
    // A scale below 1 truncates to 0, and with a step of 0 the slide would never end.
    if (m_nDelta < 1)
        m_nDelta = 1;
    m_nScaledBar = int(60 * scale);
    if (direction == Direction::Down)
        m_next = {-2, -m_nScaledBar};
    else
        // The bar starts where it is docked, the tab just under it.
        m_next = {m_nScaledBar + 8, 10};
}

bool CSlideMotion::Step(Position &position)
{
    switch (m_direction) {
    case Direction::Down:
        if (m_next.barY >= 10)
            break;
        position = m_next;
        m_next.tabY += m_nDelta;
        m_next.barY += m_nDelta;
        return true;
    case Direction::Up:
        if (m_next.tabY < 6)
            break;
        position = m_next;
        m_next.tabY -= m_nDelta;
        m_next.barY -= m_nDelta;
        return true;
    case Direction::None:
        return false;
    }
    m_direction = Direction::None;
    return false;
}
