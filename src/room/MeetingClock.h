#pragma once

#include <QString>

#include <cstdint>

// The control bar's participant count and meeting clock without the widgets: which text the
// time label shows and when. Ticks are milliseconds of a monotonic clock, handed in by the
// caller, so the rules run the same with a test's clock.
class CMeetingClock
{
public:
    // A count within this time of the previous one waits kDeferredMs (the bar's timer 2).
    static constexpr uint32_t kCountQuietMs = 1000;
    static constexpr uint32_t kDeferredMs = 900;
    // The clock's tick (the bar's timer 1).
    static constexpr uint32_t kMinuteMs = 60000;

    explicit CMeetingClock(uint32_t now) : m_lastCountTick(now) {}

    // Language index 1 (English) has its own forms.
    void SetLanguage(int index) { m_nLanguage = index; }
    // Stores the count; true when the text is to be written now (the tick is then stored),
    // false when it waits kDeferredMs.
    bool CountChanged(int count, uint32_t now);
    int Count() const { return m_nCount; }
    // "(12人 01:05)" or "(12 P 01:05)".
    QString CountText() const;

    void Start(uint32_t now);
    // Stops the clock; the next text shows 00:00.
    void Stop();
    bool IsRunning() const { return m_startTick != 0; }
    // The minute tick: true when the hours or minutes shown changed (the text is MinuteText).
    bool MinuteTick(uint32_t now);
    // The text after a minute tick: the count form, in every language.
    QString MinuteText() const;
    uint32_t Hours() const { return m_nHours; }
    uint32_t Minutes() const { return m_nMinutes; }

private:
    uint32_t m_lastCountTick;
    uint32_t m_startTick = 0;
    uint32_t m_nHours = 0;
    uint32_t m_nMinutes = 0;
    int m_nCount = 0;
    int m_nLanguage = 0;
};
