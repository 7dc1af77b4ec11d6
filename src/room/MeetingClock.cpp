/*
 * Works out the meeting's hours and minutes from a start tick and limits how often the participant
 * count is written.
 */
#include "room/MeetingClock.h"

bool CMeetingClock::CountChanged(int count, uint32_t now)
{
    m_nCount = count;
    // Unsigned subtraction survives the wrap of the tick: from 4294967290 to 10 is 16 ms. A count
    // refused here is stored but leaves the tick alone, so the quiet time runs from the last
    // accepted one.
    if (now - m_lastCountTick < kCountQuietMs)
        return false;
    m_lastCountTick = now;
    return true;
}

QString CMeetingClock::CountText() const
{
    const QString form = m_nLanguage == 1 ? QStringLiteral("(%1 P %2:%3)")
                                          : QStringLiteral("(%1人 %2:%3)");
    return form.arg(m_nCount)
        .arg(m_nHours, 2, 10, QLatin1Char('0'))
        .arg(m_nMinutes, 2, 10, QLatin1Char('0'));
}

void CMeetingClock::Start(uint32_t now)
{
    // A tick of 0 would read as a stopped clock.
    m_startTick = now == 0 ? 1 : now;
}

void CMeetingClock::Stop()
{
    m_startTick = 0;
    m_nHours = 0;
    m_nMinutes = 0;
}

bool CMeetingClock::MinuteTick(uint32_t now)
{
    if (m_startTick == 0)
        return false;
    const uint32_t elapsed = now - m_startTick;
    const uint32_t hours = elapsed / 3600000;
    // 3725000 ms gives 1 hour and 62 % 60 = 2 minutes.
    const uint32_t minutes = (elapsed / 60000) % 60;
    if (hours == m_nHours && minutes == m_nMinutes)
        return false;
    m_nHours = hours;
    m_nMinutes = minutes;
    return true;
}

QString CMeetingClock::MinuteText() const
{
    // The same form in every language: the count stays beside the time.
    return CountText();
}
