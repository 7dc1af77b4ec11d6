#pragma once

#include "platform/XServerQuestion.h"

#include <QObject>
#include <QTimer>

struct xcb_connection_t;

// Tells whether the X server has carried out the requests sent on a connection up to a given
// one (by request number), such as a put from memory the sender wants to write again. One
// question is out at a time, so that the puts of many windows share one answer instead of an
// event each. The requests noted are flushed once the event loop's turn is over, with the
// question that covers them: the puts of the windows whose pictures came in one turn reach the
// server together with it, and the server wakes once for them all. A question is asked only
// with such a flush: by itself, it would wake the server once more.
class CXRequestFence : public QObject
{
public:
    explicit CXRequestFence(xcb_connection_t *connection, QObject *parent = nullptr);

    // A request was just written whose end is to be known; flushed after this turn.
    void Note();
    // Whether the server has carried out the request `sequence` (and all before it).
    bool Done(unsigned int sequence);

    // Its object name, for finding it among its owner's children.
    static constexpr const char *kObjectName = "XRequestFence";

private:
    void Poll();
    // The turn's end: the requests noted go out, with a question about them when none is out.
    void Flush();

    xcb_connection_t *m_connection = nullptr;
    CXServerQuestion m_question;
    QTimer m_flush;
    unsigned int m_done = 0;     // the last request known carried out
    bool m_anyDone = false;
    bool m_uncovered = false;    // a noted request no question asked covers
};
