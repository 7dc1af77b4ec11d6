#include "room/BurstPaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

BurstPaintHold::BurstPaintHold(QWidget *window, int longestHoldMs) : m_window(window)
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(longestHoldMs);
    connect(&m_frame, &QTimer::timeout, this, [this] { PostPaint(); });
    if (window)
        window->installEventFilter(this);
}

void BurstPaintHold::Hold()
{
    m_bHolding = true;
}

void BurstPaintHold::Release()
{
    m_bHolding = false;
    PostPaint();
}

void BurstPaintHold::PostPaint()
{
    if (!m_bPaintWaits || m_bPosted || !m_window)
        return;
    m_bPosted = true;
    // Qt posts no other request while the one held back is owed: this one paints all that came.
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool BurstPaintHold::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    if (m_bHolding && !m_bPaintWaits) {
        m_bPaintWaits = true;
        m_bPosted = false;
        m_frame.start();
        return true;
    }
    // The request asked for again (the burst is over, or a frame has passed), or one sent
    // straight (a repaint): painted now.
    m_bPaintWaits = false;
    m_bPosted = false;
    m_frame.stop();
    return false;
}
