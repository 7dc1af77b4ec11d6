#include "room/BurstPaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

BurstPaintHold::BurstPaintHold(QWidget *window, int longestHoldMs)
    : m_window(window), m_longestHoldMs(longestHoldMs)
{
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
    if (m_bHolding && (!m_bPaintWaits || m_since.elapsed() < m_longestHoldMs)) {
        if (!m_bPaintWaits) {
            m_bPaintWaits = true;
            m_bPosted = false;
            m_since.start();
            QTimer::singleShot(m_longestHoldMs, this, [this] { PostPaint(); });
        }
        return true;
    }
    m_bPaintWaits = false;
    m_bPosted = false;
    return false;
}
