#pragma once

#include <cstdint>

// The video page tabs' paging without the strip: pages of the participants' ordered id list,
// one layout-full at a time, with wrap-around turning and the auto-turn step.
class CVideoPager
{
public:
    // What an auto-turn tick asks for.
    enum class Turn { None, RestartFromStart, NextPage };

    // Recomputes the page count for ids listed and the layout's nominal capacity (a capacity
    // of 0 leaves the count as it was); a current page beyond the count becomes the last.
    void Update(int ids, int capacity);
    int PageCount() const { return m_nCount; }
    int CurrentPage() const { return m_nPage; }
    void SetCurrentPage(int page) { m_nPage = page; }
    // Turns one page back or on, wrapping; false (nothing turned) with a single page.
    bool Previous();
    bool Next();
    // The position in the id list where the current page starts.
    int FirstIndex() const { return (m_nPage - 1) * m_nCapacity; }
    // An auto-turn tick: with fewer than two pages, the videos are asked for again from the
    // start while fewer are shown than listed; otherwise the next page is shown.
    Turn AutoTurn(int shown, int ids);
    // The auto-turn period for the configured seconds.
    static uint32_t AutoTurnPeriodMs(uint8_t seconds) { return uint32_t(seconds) * 1000; }

private:
    int m_nPage = 1;
    int m_nCount = 1;
    int m_nCapacity = 0;
};
