/*
 * Reports the pointer entering and leaving the edit to the hover tracker it shares with its combo,
 * so the two act as one hover area.
 */
#include "ui/ComboEditXP.h"

#include "ui/HoverTracker.h"

CComboEditXP::CComboEditXP(CHoverTracker &tracker, QWidget *parent)
    : QLineEdit(parent), m_tracker(tracker)
{
    // The combo paints the frame around both.
    setFrame(false);
}

void CComboEditXP::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    m_tracker.OnMouseMove(this);
}

void CComboEditXP::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    // Back over the combo's own area: the combo stays hot.
    if (parentWidget() && parentWidget()->underMouse())
        m_tracker.OnMouseMove(parentWidget());
    m_tracker.OnMouseLeave(this);
}
