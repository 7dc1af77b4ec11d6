#pragma once

#include "platform/XServerQuestion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

struct xcb_connection_t;

// Tells whether the X server has carried out the requests sent on a connection up to a given
// one (by request number), such as a put from memory the sender wants to write again. One
// question is out at a time, asked after the requests it is to cover and at most every
// kIntervalMs, so that the puts of many windows share one answer instead of an event each.
// The requests noted are flushed once the event loop's turn is over: the puts of the windows
// whose pictures came in one turn reach the server together, which then wakes once for them.
class CXRequestFence : public QObject
{
public:
    explicit CXRequestFence(xcb_connection_t *connection, QObject *parent = nullptr);

    // A request was just written whose end is to be known; flushed after this turn.
    void Note();
    // Whether the server has carried out the request `sequence` (and all before it).
    bool Done(unsigned int sequence);

    static constexpr int kIntervalMs = 8;
    // Its object name, for finding it among its owner's children.
    static constexpr const char *kObjectName = "XRequestFence";

private:
    void Poll();
    void AskIfDue();

    xcb_connection_t *m_connection = nullptr;
    CXServerQuestion m_question;
    QElapsedTimer m_lastAsked;  // valid once asked
    QTimer m_later;
    QTimer m_flush;
    unsigned int m_done = 0;     // the last request known carried out
    bool m_anyDone = false;
    bool m_uncovered = false;    // a noted request no question asked covers
};
