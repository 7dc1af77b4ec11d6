/*
 * Waits for the tip delay, then works out where the hint goes and shows it through a shared tip
 * object. Arm replaces any earlier request, and timerEvent measures and places the hint only when
 * the delay ends, so it uses the widget's position at that moment.
 */
#include "ui/HoverTip.h"

#include "ui/XETip.h"
#include "ui/XETipLayout.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

CHoverTip::CHoverTip(QWidget *anchor) : m_anchor(anchor) {}

int CHoverTip::DelayMs()
{
    return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

QPoint CHoverTip::Place(const QRect &anchor, int xOffset, const QSize &tipSize,
                        const QRect &screen)
{
    int y = anchor.top() - kGap - tipSize.height();
    if (y < screen.top())
        y = anchor.bottom() + 1 + kGap;
    // std::clamp needs an upper bound that is not below the lower one; for a tip wider than the
    // screen, max makes both the left edge.
    const int x = std::clamp(anchor.left() + xOffset, screen.left(),
                             std::max(screen.left(), screen.right() + 1 - tipSize.width()));
    return QPoint(x, y);
}

void CHoverTip::Arm(CXETip *tip, const QString &text, int xOffset)
{
    Disarm();
    if (!tip || text.isEmpty())
        return;
    m_tip = tip;
    m_text = text;
    m_xOffset = xOffset;
    m_timer.start(DelayMs(), this);
}

CHoverTip::~CHoverTip()
{
    Disarm();
}

void CHoverTip::Disarm()
{
    m_timer.stop();
    // The tip is shared, so it is hidden only if this object showed it.
    if (m_shown && m_tip)
        m_tip->Hide();
    m_shown = false;
}

void CHoverTip::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // QBasicTimer repeats until stopped, and one hint needs one tick.
    m_timer.stop();
    if (!m_tip || !m_anchor->isVisible())
        return;
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QSize size(2 * XETipLayout::CapWidth() + CXETip::GetTextExtent(m_text),
                     XETipLayout::Height());
    QScreen *screen = m_anchor->screen();
    const QRect area = screen ? screen->availableGeometry() : anchor;
    const QPoint at = Place(anchor, m_xOffset, size, area);
    m_tip->Show(at.x(), at.y(), m_text);
    m_shown = true;
}
