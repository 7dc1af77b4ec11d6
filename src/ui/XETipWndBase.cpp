/*
 * Paints one piece of the hint, from a borrowed image or else in plain colours. CreateTip keeps
 * only the pointer, so the image must live as long as the piece uses it. PaintBackground is
 * separate from paintEvent so that a derived piece can draw over it.
 */
#include "ui/XETipWndBase.h"

#include <QImage>
#include <QPainter>

namespace {
const QColor kPlainFill(255, 255, 225);
const QColor kPlainBorder(118, 118, 118);
} // namespace

CXETipWndBase::CXETipWndBase(Piece piece)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      m_piece(piece)
{
    // Showing the hint must not take activation from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CXETipWndBase::CreateTip(const QImage *image)
{
    m_pImage = image;
    if (image && !image->isNull())
        resize(image->size());
}

void CXETipWndBase::PaintBackground(QPainter &painter)
{
    const QRect r = rect();
    if (m_pImage && !m_pImage->isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(r, *m_pImage);
        return;
    }
    // No skin: a plain hint with a thin border around the three pieces together.
    painter.fillRect(r, kPlainFill);
    // A pen of width 0 is cosmetic: one pixel at any scale.
    painter.setPen(QPen(kPlainBorder, 0));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    // The middle piece gets no side lines, which would show as seams.
    if (m_piece == LeftCap)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    else if (m_piece == RightCap)
        painter.drawLine(r.topRight(), r.bottomRight());
}

void CXETipWndBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBackground(painter);
}
