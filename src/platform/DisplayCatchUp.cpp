#include "platform/DisplayCatchUp.h"

#include "platform/QtXcbConnection.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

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
    return Start(m_connection ? m_connection : QtXcbConnection(), std::move(done));
}

bool DisplayCatchUp::Start(xcb_connection_t *connection, std::function<void()> done)
{
    if (m_connection) {
        m_done = std::move(done);
        return true;
    }
    if (!connection || xcb_connection_has_error(connection))
        return false;
    // The cheapest request with an answer; the server answers in the order it was asked.
    m_sequence = xcb_get_input_focus(connection).sequence;
    xcb_flush(connection);
    m_connection = connection;
    m_done = std::move(done);
    m_since.start();
    m_timer.start();
    return true;
}

void DisplayCatchUp::Cancel()
{
    if (!m_connection)
        return;
    xcb_discard_reply(m_connection, m_sequence);
    Forget();
}

void DisplayCatchUp::Poll()
{
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    // Qt's reader thread takes the answer off the connection; it waits there for us.
    const bool answered = xcb_poll_for_reply(m_connection, m_sequence, &reply, &error) != 0;
    std::free(reply);
    std::free(error);
    const bool broken = xcb_connection_has_error(m_connection) != 0;
    if (!answered && !broken && m_since.elapsed() < kGiveUpMs)
        return;
    if (!answered && !broken)
        xcb_discard_reply(m_connection, m_sequence);
    std::function<void()> done = std::move(m_done);
    Forget();
    if (done)
        done();
}

void DisplayCatchUp::Forget()
{
    m_timer.stop();
    m_done = nullptr;
    m_connection = nullptr;
}
