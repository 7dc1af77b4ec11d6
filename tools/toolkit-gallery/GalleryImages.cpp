/*
 * Paints images in memory and hands each to one store, which owns them and gives out plain
 * pointers that stay valid until it is destroyed.
 */
#include "GalleryImages.h"

#include <QLinearGradient>
#include <QPainter>

const QImage *GalleryImages::Keep(QImage image)
{
    // Each image has its own heap allocation, so when the vector grows only the owning pointers
    // move and addresses given out earlier still hold.
    m_images.push_back(std::make_unique<QImage>(std::move(image)));
    return m_images.back().get();
}

const QImage *GalleryImages::Solid(const QColor &color, QSize size, int radius)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage is uninitialised; without this the corners outside the rounding would show
    // garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
    p.end();
    return Keep(image);
}

const QImage *GalleryImages::Round(int side, const QColor &fill, const QColor &rim)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(rim);
    p.setBrush(fill);
    // The pen straddles the outline, so the half-pixel inset keeps the rim inside: for side 20 it
    // spans 0 to 20.
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    p.end();
    return Keep(image);
}

const QImage *GalleryImages::Gradient(QSize size, const QColor &from, const QColor &to)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.fillRect(image.rect(), gradient);
    p.end();
    return Keep(image);
}
