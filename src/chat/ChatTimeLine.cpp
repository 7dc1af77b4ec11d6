/*
 * Spaces out the time lines of the chat history by remembering when the last one was given.
 */
#include "chat/ChatTimeLine.h"

#include <QDateTime>

CChatTimeLine::CChatTimeLine(Clock clock) : m_clock(std::move(clock))
{
    m_nLast = Now() - 3600;
}

int64_t CChatTimeLine::Now() const
{
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

QString CChatTimeLine::Take()
{
    const int64_t now = Now();
    // The division drops seconds: 179 s count as 2 minutes, 180 s as 3.
    if ((now - m_nLast) / 60 <= 2)
        return {};
    m_nLast = now;
    return QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral(" yyyy-MM-dd HH:mm:ss "));
}
