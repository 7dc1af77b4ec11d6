/*
 * Keeps the latest picture of one source and paints it. TakeFrame replaces m_frame when the media
 * id matches, Paint chooses between the ready image and a conversion at the target's size, and
 * SetSourceId drops picture and count when the source changes.
 */
#include "media/VideoRenderTarget.h"

#include "interfaces/VideoPictureImage.h"
#include "media/VideoPicturePaint.h"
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
    // Released even for a picture refused below, so that it no longer counts against the window's
    // limit.
    frame.inFlight.reset();
    if (m_sourceId == 0 || frame.mediaId != m_sourceId
        || (frame.image.isNull() && !frame.picture))
        return false;
    m_frame = std::move(frame);
    ++m_framesTaken;
    return true;
}

void CVideoRenderTarget::Paint(QPainter &painter, const QRect &clientRect)
{
    if (!HasFrame()) {
        painter.fillRect(clientRect, Qt::black);
        return;
    }
    const QRect target = m_frame.target.isEmpty() ? clientRect : m_frame.target;
    // A missing image has size 0 x 0 and so takes this way too; an image of another size gives way
    // to a fresh conversion.
    if (m_frame.picture && m_frame.image.size() != target.size()) {
        PaintVideoPicture(painter, *m_frame.picture, target, m_scratch);
        return;
    }
    if (target.size() == m_frame.image.size())
        painter.drawImage(target.topLeft(), m_frame.image);
    else
        painter.drawImage(target, m_frame.image);
}

QImage CVideoRenderTarget::Frame() const
{
    return m_frame.picture ? VideoPictureImage(*m_frame.picture) : m_frame.image;
}

void CVideoRenderTarget::Clear()
{
    m_frame = {};
    m_scratch = QImage();
    m_framesTaken = 0;
}
