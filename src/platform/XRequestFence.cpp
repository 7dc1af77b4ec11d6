#include "platform/XRequestFence.h"

#include <xcb/xcb.h>

namespace {

// Request numbers grow by one a request and wrap around.
bool IsAfter(unsigned int a, unsigned int b)
{
    return int(a - b) > 0;
}

} // namespace

CXRequestFence::CXRequestFence(xcb_connection_t *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    setObjectName(QLatin1String(kObjectName));
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    connect(&m_flush, &QTimer::timeout, this, &CXRequestFence::Flush);
}

void CXRequestFence::Note()
{
    // Requests are carried out in order: a question asked from now on covers this one.
    m_uncovered = true;
    if (!m_flush.isActive())
        m_flush.start();
}

bool CXRequestFence::Done(unsigned int sequence)
{
    if (!m_anyDone || IsAfter(sequence, m_done)) {
        Poll();
        // Wanted, and no question covers it yet: one goes with this turn's flush.
        if ((!m_anyDone || IsAfter(sequence, m_done)) && m_uncovered && !m_flush.isActive())
            m_flush.start();
    }
    return m_anyDone && !IsAfter(sequence, m_done);
}

void CXRequestFence::Poll()
{
    if (!m_question.IsAsked())
        return;
    const unsigned int asked = m_question.Sequence();
    if (!m_question.Answered())
        return;
    m_done = asked;
    m_anyDone = true;
}

void CXRequestFence::Flush()
{
    if (!m_connection)
        return;
    Poll();
    // Asking flushes what was written before the question.
    if (m_uncovered && !m_question.IsAsked() && m_question.Ask(m_connection)) {
        m_uncovered = false;
        return;
    }
    xcb_flush(m_connection);
}
