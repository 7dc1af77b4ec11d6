#include "media/VideoRenderTarget.h"

#include "platform/WindowMessage.h"

#include <QPainter>

void CVideoRenderTarget::SetSourceId(std::uint16_t mediaId)
{
    if (mediaId == m_sourceId)
        return;
    m_sourceId = mediaId;
    Clear();
}

bool CVideoRenderTarget::TakeFrame(const Message &message)
{
    CVideoFrame *frame = message.Data<CVideoFrame>();
    if (!frame)
        return false;
    return TakeFrame(std::move(*frame));
}

bool CVideoRenderTarget::TakeFrame(CVideoFrame frame)
{
    frame.inFlight.reset();
    if (m_sourceId == 0 || frame.mediaId != m_sourceId || frame.image.isNull())
        return false;
    m_frame = std::move(frame);
    ++m_framesTaken;
    return true;
}

void CVideoRenderTarget::Paint(QPainter &painter, const QRect &clientRect) const
{
    if (m_frame.image.isNull()) {
        painter.fillRect(clientRect, Qt::black);
        return;
    }
    const QRect target = m_frame.target.isEmpty() ? clientRect : m_frame.target;
    if (target.size() == m_frame.image.size())
        painter.drawImage(target.topLeft(), m_frame.image);
    else
        painter.drawImage(target, m_frame.image);
}

void CVideoRenderTarget::Clear()
{
    m_frame = {};
    m_framesTaken = 0;
}
