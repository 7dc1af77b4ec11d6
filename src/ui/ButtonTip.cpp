/*
 * Watches a button's events and drives the skinned hint from them: the pointer entering an enabled
 * button with a tip text arms the hover tip, and leaving, hiding, a press or a changed text
 * disarms it.
 */
#include "ui/ButtonTip.h"

#include "ui/XETip.h"

#include <QEvent>
#include <QWidget>

void CButtonTip::Attach(QWidget *button)
{
    if (!button)
        return;
    // A button that already has a helper among its direct children keeps it, so its events are not
    // filtered twice.
    for (QObject *child : button->children()) {
        if (dynamic_cast<CButtonTip *>(child))
            return;
    }
    new CButtonTip(button);
}

CButtonTip::CButtonTip(QWidget *button) : QObject(button), m_pButton(button), m_hover(button)
{
    button->installEventFilter(this);
}

bool CButtonTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pButton)
        return QObject::eventFilter(watched, event);
    CXETip &tip = CXETip::Instance();
    switch (event->type()) {
    case QEvent::ToolTip:
        // The skinned hint takes the place of the desktop's.
        return !m_pButton->toolTip().isEmpty();
    case QEvent::Enter:
        if (!m_pButton->toolTip().isEmpty() && m_pButton->isEnabled()) {
            // The hint is one shared instance, so it is created here just when it has no left
            // window yet.
            if (!tip.LeftWnd())
                tip.Create();
            m_hover.Arm(&tip, m_pButton->toolTip());
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::ToolTipChange:
        m_hover.Disarm();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
