#include "ui/LayeredSurface.h"

#include <QBitmap>
#include <QPainter>
#include <QWidget>

namespace {

// A window shape (1 = shown) from a per-pixel test of the picture in `argb` (ARGB32, or
// premultiplied where the test looks at the alpha only). The bits are set straight in the
// lines of the mask: a room's pop-ups make shapes of their full size while the room opens.
template <typename Visible>
QBitmap MaskFrom(const QImage &argb, Visible visible, bool *allVisible)
{
    bool all = true;
    QImage mono(argb.size(), QImage::Format_MonoLSB);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *bits = mono.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            if (visible(line[x]))
                bits[x >> 3] |= uchar(1u << (x & 7));
            else
                all = false;
        }
    }
    if (allVisible)
        *allVisible = all;
    return QBitmap::fromImage(mono);
}

} // namespace

BYTE CLayeredSurface::AlphaFromPercent(int percent)
{
    if (percent < 0 || percent > 100)
        percent = 100;
    return BYTE(percent * 254 / 100);
}

void CLayeredSurface::Reset(QSize size)
{
    if (size.isEmpty()) {
        m_layer = QImage();
        return;
    }
    m_layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);
}

int CLayeredSurface::Push(QWidget *window, BYTE constantAlpha, bool reshape)
{
    if (!window || m_layer.isNull())
        return 0;
    m_nAlpha = constantAlpha;
    m_pushedPos = window->pos();
    m_pushedSize = m_layer.size();
    ++m_nPushes;
    if (reshape) {
        bool all = true;
        const QBitmap mask = OpaqueMask(m_layer, &all);
        // A fully visible layer needs no shape.
        if (!mask.isNull() && !all)
            window->setMask(mask);
        else
            window->clearMask();
    }
    window->update();
    return 1;
}

void CLayeredSurface::Paint(QPainter &painter, const QColor &under) const
{
    if (m_layer.isNull())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), m_layer.size()), under);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(m_nAlpha / 255.0);
    painter.drawImage(0, 0, m_layer);
    painter.restore();
}

QColor CLayeredSurface::BodyColor() const
{
    if (m_layer.isNull())
        return Qt::black;
    const QColor middle = QColor::fromRgba(
        qUnpremultiply(m_layer.pixel(m_layer.width() / 2, m_layer.height() / 2)));
    if (middle.alpha() == 0)
        return Qt::black;
    return QColor(middle.red(), middle.green(), middle.blue());
}

QBitmap CLayeredSurface::OpaqueMask(const QImage &image, bool *allVisible)
{
    // Premultiplying keeps the alpha: such a picture is tested as it is.
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    return MaskFrom(argb, [](QRgb p) { return qAlpha(p) != 0; }, allVisible);
}

QBitmap CLayeredSurface::KeyColorMask(const QImage &image, QRgb key, bool *allVisible)
{
    const QRgb rgbKey = key & 0xFFFFFF;
    return MaskFrom(
        image.convertToFormat(QImage::Format_ARGB32),
        [rgbKey](QRgb p) { return (p & 0xFFFFFF) != rgbKey; }, allVisible);
}
