/*
 * Keeps a slider's position and thumb in step and turns mouse drags into WM_SLIDER_POS messages to
 * the parent. The position is the lasting state; the thumb start is derived from it through
 * Travel, which is rebuilt from the current size and range on each call. Setting the range or
 * position from code moves the thumb without calling Notify.
 */
#include "ui/SliderBase.h"

#include "foundation/Log.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>

CSliderBase::CSliderBase(Qt::Orientation orientation, QWidget *parent)
    : CWndT<QWidget>(parent), m_orientation(orientation)
{}

BOOL CSliderBase::SetRange(int minimum, int maximum, bool redraw)
{
    // A refused range leaves the old one in force. The maximum must be positive, so -10..0 is
    // refused.
    if (minimum >= maximum || maximum <= 0) {
        QV_LOG_DEBUG("slider range %d..%d refused", minimum, maximum);
        return FALSE;
    }
    m_nMin = minimum;
    m_nMax = maximum;
    // Must follow the two assignments, since Travel reads the new limits.
    m_nPos = Travel().ClampPos(m_nPos);
    PlaceThumb();
    if (redraw)
        update();
    return TRUE;
}

BOOL CSliderBase::SetRangeMax(int maximum, bool redraw)
{
    return SetRange(m_nMin, maximum, redraw);
}

BOOL CSliderBase::SetPos(int pos)
{
    m_nPos = Travel().ClampPos(pos);
    PlaceThumb();
    update();
    return TRUE;
}

CSliderTravel CSliderBase::Travel() const
{
    const QSize thumb = ThumbSize();
    return IsVertical() ? CSliderTravel(height(), thumb.height(), m_nMin, m_nMax)
                        : CSliderTravel(width(), thumb.width(), m_nMin, m_nMax);
}

void CSliderBase::PlaceThumb()
{
    PlaceThumbAt(Travel().ThumbStartFor(m_nPos));
}

void CSliderBase::PlaceThumbAt(int start)
{
    m_nThumbStart = start;
}

QRect CSliderBase::ThumbRect() const
{
    const QSize thumb = ThumbSize();
    if (IsVertical()) {
        const int x = CentreThumbAcross() ? (width() - thumb.width()) / 2 : 0;
        return QRect(x, m_nThumbStart, thumb.width(), thumb.height());
    }
    const int y = CentreThumbAcross() ? (height() - thumb.height()) / 2 : 0;
    return QRect(m_nThumbStart, y, thumb.width(), thumb.height());
}

QPoint CSliderBase::CursorPos() const
{
    return QCursor::pos();
}

void CSliderBase::resizeEvent(QResizeEvent *event)
{
    // The position stays and only the thumb's pixel place changes with the length.
    PlaceThumb();
    QWidget::resizeEvent(event);
}

void CSliderBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    // Catches a cursor that leaves the slider without a move event arriving.
    SetTimer(kTimerDragWatch, kDragWatchMs);
    // The press counts as the first move, so a click alone already sets the position and notifies.
    HandleMove(event->position().toPoint());
}

void CSliderBase::mouseMoveEvent(QMouseEvent *event)
{
    HandleMove(event->position().toPoint());
}

void CSliderBase::HandleMove(const QPoint &point)
{
    if (!m_bDragging)
        return;
    if (!rect().contains(point)) {
        // Leaving the slider ends the drag at the last position, with no further message; the
        // later button release is then ignored.
        EndDrag();
        return;
    }
    const CSliderTravel::Step step = Travel().Drag(IsVertical() ? point.y() : point.x(), m_nPos);
    m_nPos = step.pos;
    // The place comes from the drag step and not from PlaceThumb, which would derive it from the
    // position again.
    PlaceThumbAt(step.thumbStart);
    update();
    OnPositionShown();
    Notify();
}

void CSliderBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_bDragging)
        return;
    // Ended before notifying, so the parent's last message arrives with the drag already over.
    EndDrag();
    update();
    OnPositionShown();
    Notify();
}

void CSliderBase::wheelEvent(QWheelEvent *event)
{
    // The wheel never moves the slider.
    event->accept();
}

void CSliderBase::OnTimer(UINT_PTR id)
{
    if (id != kTimerDragWatch)
        return;
    if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(CursorPos()))
        EndDrag();
}

void CSliderBase::EndDrag()
{
    m_bDragging = false;
    KillTimer(kTimerDragWatch);
}

void CSliderBase::Notify()
{
    ::SendMessage(NotifyParentHwnd(this), WM_SLIDER_POS, NotifyValue(), 0);
}
