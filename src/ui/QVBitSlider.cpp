/*
 * Paints the slider in one pass on an off-screen canvas and then copies the result to the widget.
 * SetBitmaps keeps pointers to the caller's images, so they must outlive their use here, and works
 * out the scaled thumb size that ThumbSize reports. The paint code asks ThumbRect where the thumb
 * is and starts the second track from there.
 */
#include "ui/QVBitSlider.h"

#include "foundation/DisplayScale.h"

#include <QPainter>

namespace {

const QImage *Usable(const QImage *image)
{
    return image && !image->isNull() ? image : nullptr;
}

int ScaledBy(int px)
{
    return static_cast<int>(px * g_fExchangePW);
}

} // namespace

CQVBitSlider::CQVBitSlider(Qt::Orientation orientation, QWidget *parent)
    : CSliderBase(orientation, parent)
{}

void CQVBitSlider::SetBitmaps(const QImage *track, const QImage *secondTrack, const QImage *thumb)
{
    m_pTrack = Usable(track);
    m_pSecond = Usable(secondTrack);
    m_pThumb = Usable(thumb);
    // The size is renewed only with a usable thumb image; otherwise ThumbSize keeps to the earlier
    // size, or to 12 scaled pixels if there never was one.
    if (m_pThumb) {
        m_nThumbWidth = ScaledBy(m_pThumb->width());
        m_nThumbHeight = ScaledBy(m_pThumb->height());
    }
    PlaceThumb();
    update();
}

QSize CQVBitSlider::ThumbSize() const
{
    if (m_nThumbWidth > 0 && m_nThumbHeight > 0)
        return QSize(m_nThumbWidth, m_nThumbHeight);
    return QSize(Scaled(12), Scaled(12));
}

void CQVBitSlider::paintEvent(QPaintEvent *)
{
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect thumb = ThumbRect();
    const int w = width();
    const int h = height();
    const int inset = IsVertical() ? Scaled(3) : 3;
    const int shrink = IsVertical() ? Scaled(7) : 7;

    // Both tracks end at the same edge wherever they start. In a horizontal slider 200 wide, the
    // first starts at 3 and is 193 long; with the thumb at 50 the second starts at 53 and is 143
    // long, so both end at 196.
    auto drawTrack = [&](const QImage *image, int from, QColor plain) {
        if (IsVertical()) {
            const int tw = image ? ScaledBy(image->width()) : std::max(2, Scaled(4));
            const QRect r((w - tw) / 2, from, tw, h - shrink - (from - inset));
            if (image)
                p.drawImage(r, *image);
            else
                p.fillRect(r, plain);
        } else {
            const int th = image ? ScaledBy(image->height()) : std::max(2, Scaled(4));
            const QRect r(from, (h - th) / 2, w - shrink - (from - inset), th);
            if (image)
                p.drawImage(r, *image);
            else
                p.fillRect(r, plain);
        }
    };
    drawTrack(m_pTrack, inset, QColor(0, 120, 215));
    drawTrack(m_pSecond, (IsVertical() ? thumb.top() : thumb.left()) + inset,
              QColor(200, 200, 200));
    if (m_pThumb) {
        p.drawImage(thumb, *m_pThumb);
    } else {
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(245, 245, 245));
        p.drawEllipse(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.end();
    QPainter(this).drawImage(0, 0, canvas);
}
