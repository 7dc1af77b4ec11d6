/*
 * Connects window messages and paint events to the render target: an accepted picture asks for a
 * repaint, and paintEvent then draws whichever picture is the latest.
 */
#include "media/VideoRenderView.h"

#include "media/VideoMessages.h"

#include <QPainter>

CVideoRenderView::CVideoRenderView(QWidget *parent) : CWndT<QWidget>(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    OnMessage(WM_VIDEO_FRAME, &CVideoRenderView::OnFrame);
    OnMessage(WM_VIDEO_ARRIVED, &CVideoRenderView::OnArrived);
    OnMessage(WM_VIDEO_STOPPED, &CVideoRenderView::OnArrived);
}

void CVideoRenderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_target.Paint(painter, rect());
}

LRESULT CVideoRenderView::OnFrame(const Message &message)
{
    if (m_target.TakeFrame(message))
        update();
    return 0;
}

LRESULT CVideoRenderView::OnArrived(WPARAM wParam, LPARAM)
{
    // Media ids are 16 bits wide, so only the low 16 bits of wParam are kept.
    m_arrivedId = static_cast<std::uint16_t>(wParam);
    return 0;
}
