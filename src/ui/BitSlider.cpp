/*
 * Paints a slider around the thumb rectangle that the base class supplies, either from the
 * caller's images or as plain shapes. The thumb's image sets its size, so changing images also
 * places the thumb again.
 */
#include "ui/BitSlider.h"

#include "foundation/DisplayScale.h"

#include <QPainter>
#include <QToolTip>

CBitSlider::CBitSlider(Qt::Orientation orientation, QWidget *parent)
    : CSliderBase(orientation, parent)
{}

// Only the pointers are kept, so the images must outlive their use here. A null image counts as
// missing.
void CBitSlider::SetBitmaps(const QImage *background, const QImage *filled, const QImage *thumb)
{
    m_pBackground = background && !background->isNull() ? background : nullptr;
    m_pFilled = filled && !filled->isNull() ? filled : nullptr;
    m_pThumb = thumb && !thumb->isNull() ? thumb : nullptr;
    PlaceThumb();
    update();
}

// Shifts the thumb as drawn; the rectangle used for the tooltip's place stays put.
void CBitSlider::SetThumbOffset(int x, int y)
{
    m_nOffsetX = x;
    m_nOffsetY = y;
    update();
}

void CBitSlider::SetToolTipFlag(bool show)
{
    m_bToolTip = show;
    setToolTip(show ? ToolTipText() : QString());
}

void CBitSlider::SetCursor(const QCursor &cursor)
{
    setCursor(cursor);
}

QString CBitSlider::ToolTipText() const
{
    // A vertical slider at position 30 shows 70%.
    return QStringLiteral("%1%").arg(IsVertical() ? 100 - GetPos() : GetPos());
}

QSize CBitSlider::ThumbSize() const
{
    if (m_pThumb)
        return m_pThumb->size();
    return IsVertical() ? QSize(width(), Scaled(8)) : QSize(Scaled(8), height());
}

void CBitSlider::OnPositionShown()
{
    if (!m_bToolTip)
        return;
    // Set before showText, which reads it back through toolTip().
    setToolTip(ToolTipText());
    if (isVisible())
        QToolTip::showText(mapToGlobal(ThumbRect().center()), toolTip(), this);
}

void CBitSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect thumb = ThumbRect();
    const int w = width();
    const int h = height();
    if (m_pBackground && m_pFilled && m_pThumb) {
        painter.drawImage(QPoint(0, 0), *m_pBackground, QRect(0, 0, w, h));
        if (IsVertical()) {
            // The filled part runs from the thumb's lower edge to the bottom: with height 100 and
            // a thumb at 40, 10 high, it covers the lower 50 rows.
            const int bottom = thumb.top() + thumb.height();
            painter.drawImage(QPoint(0, bottom), *m_pFilled, QRect(0, 5, w, h - bottom));
        } else {
            // The fill ends under the middle of the drawn thumb: left 40, offset 2 and width 10
            // give 47.
            const int right = thumb.left() + m_nOffsetX + thumb.width() / 2;
            painter.drawImage(QPoint(0, 0), *m_pFilled, QRect(0, 0, right, h));
        }
        painter.drawImage(QPoint(thumb.left() + m_nOffsetX, thumb.top() + m_nOffsetY), *m_pThumb);
        return;
    }
    // Plain look: a groove, the filled part in blue and a grey thumb.
    painter.fillRect(rect(), palette().window());
    // At least two pixels, so the groove stays visible at small scales.
    const int groove = std::max(2, Scaled(4));
    if (IsVertical()) {
        const QRect track((w - groove) / 2, 0, groove, h);
        painter.fillRect(track, QColor(200, 200, 200));
        painter.fillRect(QRect(track.left(), thumb.bottom(), groove, h - thumb.bottom()),
                         QColor(0, 120, 215));
    } else {
        const QRect track(0, (h - groove) / 2, w, groove);
        painter.fillRect(track, QColor(200, 200, 200));
        painter.fillRect(QRect(0, track.top(), thumb.center().x(), groove), QColor(0, 120, 215));
    }
    painter.fillRect(thumb.translated(m_nOffsetX, m_nOffsetY), QColor(120, 120, 120));
}
