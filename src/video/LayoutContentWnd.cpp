/*
 * Keeps the newest broadcast picture posted to a media-play window and paints it over a light
 * background with a thin border. WM_VIDEO_FRAME leads to OnVideoFrame, which stores the picture
 * and requests the repaint.
 */
#include "video/LayoutContentWnd.h"

#include "interfaces/VideoPictureImage.h"
#include "media/VideoMessages.h"

#include "platform/Colorref.h"

#include <QPainter>

CLayoutContentWnd::CLayoutContentWnd(Kind kind, QWidget *parent)
    : CWndT<QWidget>(parent), m_kind(kind)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    OnMessage(WM_VIDEO_FRAME, &CLayoutContentWnd::OnVideoFrame);
}

LRESULT CLayoutContentWnd::OnVideoFrame(const Message &message)
{
    const CVideoFrame *frame = message.Data<CVideoFrame>();
    if (!frame || (frame->image.isNull() && !frame->picture) || m_kind != KindMediaPlay)
        return 0;
    // A decoded picture is kept converted at its own size: the player reads and scales it.
    m_frame = frame->image.isNull() ? VideoPictureImage(*frame->picture) : frame->image;
    if (m_frame.isNull())
        return 0;
    m_frameTarget = frame->target;
    update();
    return 1;
}

void CLayoutContentWnd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(0xF9F9F9));
    if (!m_frame.isNull())
        painter.drawImage(rect(), m_frame);
    painter.setPen(ColorFromRef(0xE8E8E8));
    // drawRect outlines one pixel past the given width and height, so the right and bottom edges
    // would otherwise be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
