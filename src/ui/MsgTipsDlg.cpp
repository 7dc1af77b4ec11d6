/*
 * Animates a tip by moving its width between 0 and FullWidth, one Step per timer tick. The user of
 * the class calls Create, then MoveTo, then starts kGrowTimer; from there OnTimer passes from
 * growing to holding to shrinking by stopping one timer and starting the next. At width 0 the tip
 * either grows again with a pending text or reports to its owner. SetText, clicks and the pointer
 * steer the same timers, so state and running timer have to be changed together.
 */
#include "ui/MsgTipsDlg.h"

#include "foundation/DisplayScale.h"
#include "platform/WindowMask.h"
#include "ui/ControlNotify.h"
#include "ui/MsgTipsOwner.h"
#include "ui/TransparentStatic.h"

#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace {
int g_nTipStep = 0; // fixed on the first step of any tip
}

int CMsgTipsDlg::Step()
{
    // 0 means not yet worked out. A scale of 1.25 gives 75; the lower limit of 1 keeps a tiny
    // scale from truncating to 0, with which the width would never change.
    if (g_nTipStep == 0)
        g_nTipStep = std::max(1, static_cast<int>(60 * g_fExchangePW));
    return g_nTipStep;
}

CMsgTipsDlg::CMsgTipsDlg(const QString &text, CMsgTipsOwner *owner, QWidget *room)
    : CWndT<QWidget>(room, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_strText(text), m_pOwner(owner), m_bSlideByMask(WindowMasksShapeWindows())
{
    // Showing the tip must not take the keyboard focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

CMsgTipsDlg::~CMsgTipsDlg()
{
    KillTimer(kGrowTimer);
    KillTimer(kShrinkTimer);
    KillTimer(kHoldTimer);
}

void CMsgTipsDlg::Create()
{
    // Repeated calls are harmless: a tip prepared in advance is created early and again when it is
    // shown. A text set before the label exists is only stored, and reaches it below.
    if (m_pLabel)
        return;
    m_pLabel = new CTransparentStatic(this, kLabelId);
    m_pLabel->SetAlignLeft();
    m_pLabel->m_nVAlign = 1;
    m_pLabel->setGeometry(Scaled(16), 0, Scaled(168), Scaled(52));
    m_pLabel->SetTextColor(kTextColor);
    m_pLabel->SetWindowText(m_strText);
}

int CMsgTipsDlg::FullWidth() const
{
    return Scaled(200);
}

void CMsgTipsDlg::Detach()
{
    // With the owner gone and the timers stopped, a tip awaiting deletion cannot call back.
    m_pOwner = nullptr;
    KillTimer(kGrowTimer);
    KillTimer(kShrinkTimer);
    KillTimer(kHoldTimer);
}

void CMsgTipsDlg::MoveTo(const QRect &rect)
{
    m_rcTip = rect;
    ApplyRect();
}

void CMsgTipsDlg::ApplyRect()
{
    // A window cannot be 0 pixels wide: an empty tip is simply not shown.
    if (m_rcTip.width() < 1) {
        if (!m_bSlideByMask)
            setGeometry(m_rcTip.left(), m_rcTip.top(), 1, std::max(1, m_rcTip.height()));
        hide();
        return;
    }
    if (m_bSlideByMask) {
        // The window keeps its whole plate and a step only changes how much of it shows:
        // resized at every step, the window had its backing store made again and was
        // repainted whole, its text shaped anew, about eight times a slide.
        const QRect plate(m_rcTip.topLeft(), QSize(std::max(FullWidth(), m_rcTip.width()),
                                                   std::max(1, m_rcTip.height())));
        if (geometry() != plate)
            setGeometry(plate);
        // The mask is removed at full width, and only if one is set.
        if (m_rcTip.width() < plate.width())
            setMask(QRegion(0, 0, m_rcTip.width(), plate.height()));
        else if (!mask().isEmpty())
            clearMask();
    } else {
        setGeometry(m_rcTip);
    }
    // In StateGone the window stays hidden here, so placing a new tip does not show it; the owner
    // calls show itself. Growing sets its state before coming here, which brings back a tip hidden
    // at width 0.
    if (!isVisible() && m_nState != StateGone)
        show();
}

void CMsgTipsDlg::SetClickAction(std::function<void()> action, const QString &hint)
{
    m_clickAction = std::move(action);
    // Set again only when they change: a crowd joining gives the tip a new action each time.
    const Qt::CursorShape shape = m_clickAction ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape)
        setCursor(shape);
    // The tooltip takes the text as it is now, so SetText belongs before SetClickAction.
    const QString tip = m_clickAction ? m_strText + QLatin1Char('\n') + hint : QString();
    if (tip != toolTip())
        setToolTip(tip);
}

void CMsgTipsDlg::mousePressEvent(QMouseEvent *event)
{
    if (!m_clickAction || event->button() != Qt::LeftButton) {
        CWndT<QWidget>::mousePressEvent(event);
        return;
    }
    event->accept();
    // The copy lets the member be cleared before the call. The action runs last, so a new text or
    // action that it sets on this tip is not overwritten.
    const std::function<void()> action = m_clickAction;
    // Done with: the tip slides away.
    m_clickAction = nullptr;
    unsetCursor();
    if (m_nState == StateHolding || m_nState == StateGrowing) {
        KillTimer(kGrowTimer);
        KillTimer(kHoldTimer);
        m_nState = StateShrinking;
        SetTimer(kShrinkTimer, kStepMs);
    }
    action();
}

void CMsgTipsDlg::enterEvent(QEnterEvent *event)
{
    CWndT<QWidget>::enterEvent(event);
    m_bPointerInside = true;
    // A tip to click waits for the user while the pointer is on it.
    if (m_clickAction && m_nState == StateHolding)
        KillTimer(kHoldTimer);
}

void CMsgTipsDlg::leaveEvent(QEvent *event)
{
    CWndT<QWidget>::leaveEvent(event);
    m_bPointerInside = false;
    // Leaving starts a whole new hold, not the remainder of the old one.
    if (m_clickAction && m_nState == StateHolding)
        SetTimer(kHoldTimer, kHoldMs);
}

void CMsgTipsDlg::SetText(const QString &text)
{
    m_strText = text;
    if (m_pLabel)
        m_pLabel->SetWindowText(text);
    // A holding tip starts to slide away at once and a shrinking one carries on; the flag makes
    // either grow again. While growing or gone, the changed label is enough.
    if (m_nState == StateHolding) {
        m_bTextPending = 1;
        KillTimer(kHoldTimer);
        SetTimer(kShrinkTimer, kStepMs);
    } else if (m_nState == StateShrinking) {
        m_bTextPending = 1;
    }
}

void CMsgTipsDlg::OnTimer(UINT_PTR id)
{
    const int step = Step();
    switch (id) {
    case kGrowTimer:
        // A tip placed at full width goes straight to holding on its first tick.
        if (m_rcTip.width() >= FullWidth()) {
            m_nState = StateHolding;
            KillTimer(kGrowTimer);
            // With the pointer already on a clickable tip no hold timer starts; leaveEvent starts
            // it.
            if (!(m_clickAction && m_bPointerInside))
                SetTimer(kHoldTimer, kHoldMs);
        } else {
            m_nState = StateGrowing;
            m_rcTip.setWidth(std::min(m_rcTip.width() + step, FullWidth()));
            ApplyRect();
        }
        break;
    case kHoldTimer:
        KillTimer(kHoldTimer);
        SetTimer(kShrinkTimer, kStepMs);
        break;
    case kShrinkTimer:
        // Closing comes one tick after the width reaches 0: a step of 60 takes 200 through 140, 80
        // and 20 to 0, and the fifth tick ends it.
        if (m_rcTip.width() < 1) {
            m_nState = StateGone;
            KillTimer(kShrinkTimer);
            if (m_bTextPending) {
                m_bTextPending = 0;
                SetTimer(kGrowTimer, kStepMs);
            } else if (m_pOwner) {
                // The owner may detach the tip and schedule its deletion in this call, so nothing
                // follows it.
                m_pOwner->OnTipClosed(this);
            }
        } else {
            m_nState = StateShrinking;
            m_rcTip.setWidth(std::max(0, m_rcTip.width() - step));
            ApplyRect();
        }
        break;
    default:
        break;
    }
}

void CMsgTipsDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole plate is painted whatever the current width; the window's edge or mask cuts off
    // the rest.
    const QRect full(0, 0, Scaled(200), Scaled(52));
    painter.fillRect(full, Qt::white);
    if (m_pBackground && !m_pBackground->isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(full, *m_pBackground);
    } else {
        // Without a skin image: a thin frame and an accent strip at the left.
        painter.setPen(QColor(0xD2, 0xD6, 0xDC));
        painter.drawRect(full.adjusted(0, 0, -1, -1));
        painter.fillRect(QRect(0, 0, std::max(3, Scaled(4)), full.height()),
                         QColor(0x33, 0x85, 0xED));
    }
}
