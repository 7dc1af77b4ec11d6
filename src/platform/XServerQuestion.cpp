/*
 * Sends a GetInputFocus request and polls for its reply without blocking. m_connection is set only
 * while a question is out, so it doubles as that state: Ask sets it, Answered and Drop clear it.
 */
#include "platform/XServerQuestion.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

CXServerQuestion::~CXServerQuestion()
{
    Drop();
}

bool CXServerQuestion::Ask(xcb_connection_t *connection)
{
    Drop();
    if (!connection || xcb_connection_has_error(connection))
        return false;
    m_sequence = xcb_get_input_focus(connection).sequence;
    xcb_flush(connection);
    m_connection = connection;
    return true;
}

bool CXServerQuestion::Answered()
{
    if (!m_connection)
        return false;
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    // Nonzero also when an error came instead of a reply; either shows that the server has reached
    // this request.
    const bool answered = xcb_poll_for_reply(m_connection, m_sequence, &reply, &error) != 0;
    std::free(reply);
    std::free(error);
    if (!answered && !xcb_connection_has_error(m_connection))
        return false;
    m_connection = nullptr;
    return true;
}

void CXServerQuestion::Drop()
{
    if (!m_connection)
        return;
    if (!xcb_connection_has_error(m_connection))
        xcb_discard_reply(m_connection, m_sequence);
    m_connection = nullptr;
}
