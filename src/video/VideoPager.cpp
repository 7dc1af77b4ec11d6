/*
 * Keeps a 1-based current page inside a page count and turns it with wrap-around; until Update has
 * seen a positive capacity, FirstIndex stays 0.
 */
#include "video/VideoPager.h"

void CVideoPager::Update(int ids, int capacity)
{
    if (capacity > 0) {
        m_nCapacity = capacity;
        // Rounds up: 10 ids at capacity 4 give 2 + 1 = 3 pages.
        m_nCount = ids / capacity + (ids % capacity != 0 ? 1 : 0);
        if (m_nCount < 1)
            m_nCount = 1; // an empty list still shows its one (empty) page
    }
    if (m_nPage > m_nCount)
        m_nPage = m_nCount;
}

bool CVideoPager::Previous()
{
    if (m_nCount == 1)
        return false;
    m_nPage = m_nPage - 1 < 1 ? m_nCount : m_nPage - 1;
    return true;
}

bool CVideoPager::Next()
{
    if (m_nCount == 1)
        return false;
    m_nPage = m_nPage + 1 > m_nCount ? 1 : m_nPage + 1;
    return true;
}

CVideoPager::Turn CVideoPager::AutoTurn(int shown, int ids)
{
    if (m_nCount < 2)
        return shown < ids ? Turn::RestartFromStart : Turn::None;
    Next();
    return Turn::NextPage;
}
