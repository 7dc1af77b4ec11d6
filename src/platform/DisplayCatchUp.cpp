/*
 * Turns a question to the X server into a callback by polling. Start() asks and starts the timer;
 * Poll() ends the wait on an answer or after kGiveUpMs, and runs `done` either way.
 */
#include "platform/DisplayCatchUp.h"

#include "platform/QtXcbConnection.h"

DisplayCatchUp::DisplayCatchUp()
{
    m_timer.setInterval(kPollMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
}

DisplayCatchUp::~DisplayCatchUp()
{
    Cancel();
}

bool DisplayCatchUp::Start(std::function<void()> done)
{
    // A pending question needs no connection: the overload then only swaps `done`.
    return Start(m_question.IsAsked() ? nullptr : QtXcbConnection(), std::move(done));
}

bool DisplayCatchUp::Start(xcb_connection_t *connection, std::function<void()> done)
{
    if (m_question.IsAsked()) {
        m_done = std::move(done);
        return true;
    }
    if (!m_question.Ask(connection))
        return false;
    m_done = std::move(done);
    m_since.start();
    m_timer.start();
    return true;
}

void DisplayCatchUp::Cancel()
{
    m_question.Drop();
    Forget();
}

void DisplayCatchUp::Poll()
{
    if (!m_question.Answered() && m_since.elapsed() < kGiveUpMs)
        return;
    m_question.Drop();
    // Moved out and the state cleared before the call, so that `done` can call Start() again.
    std::function<void()> done = std::move(m_done);
    Forget();
    if (done)
        done();
}

void DisplayCatchUp::Forget()
{
    m_timer.stop();
    m_done = nullptr;
}
