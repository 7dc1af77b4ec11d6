/*
 * Turns the move and leave calls of several windows into one hot flag and asks the owner to
 * repaint only when that flag changes.
 */
#include "ui/HoverTracker.h"

#include <QWidget>

void CHoverTracker::Bind(QWidget *owner, unsigned options)
{
    m_pOwner = owner;
    m_nOptions = options;
}

void CHoverTracker::OnMouseMove(QWidget *window)
{
    QWidget *target = window ? window : m_pOwner;
    if (!m_bHot) {
        m_bHot = true;
        m_pTracked = target;
        Apply();
    } else if (target != m_pTracked) {
        m_pTracked = target;
    }
}

void CHoverTracker::OnMouseLeave(QWidget *window)
{
    QWidget *target = window ? window : m_pOwner;
    // When the move to part B arrives before the leave of part A, that leave no longer matches the
    // tracked part and is ignored.
    if (!m_bHot || target != m_pTracked)
        return;
    m_bHot = false;
    m_pTracked = nullptr;
    Apply();
}

void CHoverTracker::Apply()
{
    if (m_pOwner && (m_nOptions & (InvalidateOwner | RedrawFrame)))
        m_pOwner->update();
}
