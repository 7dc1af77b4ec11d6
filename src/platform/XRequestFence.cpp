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
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, [this] {
        Poll();
        AskIfDue();
    });
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    connect(&m_flush, &QTimer::timeout, this, [this] {
        if (m_connection)
            xcb_flush(m_connection);
    });
}

void CXRequestFence::Note()
{
    // Requests are carried out in order: a question asked from now on covers this one.
    m_uncovered = true;
    if (!m_flush.isActive())
        m_flush.start();
    Poll();
    AskIfDue();
}

bool CXRequestFence::Done(unsigned int sequence)
{
    if (!m_anyDone || IsAfter(sequence, m_done))
        Poll();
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
    AskIfDue();
}

void CXRequestFence::AskIfDue()
{
    if (!m_uncovered || m_question.IsAsked())
        return;
    if (m_lastAsked.isValid() && m_lastAsked.elapsed() < kIntervalMs) {
        if (!m_later.isActive())
            m_later.start(int(kIntervalMs - m_lastAsked.elapsed()));
        return;
    }
    if (!m_question.Ask(m_connection))
        return;
    m_uncovered = false;
    m_lastAsked.start();
}
