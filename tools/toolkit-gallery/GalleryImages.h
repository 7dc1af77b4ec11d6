#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

// Stand-ins for skin images, drawn by the gallery. The controls only borrow skin images, so
// the store keeps them alive as long as the gallery.
class GalleryImages
{
public:
    const QImage *Keep(QImage image);
    // A filled rectangle with rounded corners of the given radius (0: square).
    const QImage *Solid(const QColor &color, QSize size, int radius = 0);
    // A filled circle with a one-pixel rim.
    const QImage *Round(int side, const QColor &fill, const QColor &rim);
    // A top-to-bottom gradient.
    const QImage *Gradient(QSize size, const QColor &from, const QColor &to);

private:
    std::vector<std::unique_ptr<QImage>> m_images;
};
