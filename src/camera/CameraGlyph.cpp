/*
 * Supplies a button picture of exactly the requested size. A skin image is tried first and
 * stretched to fit; if there is none, a shape is painted in the ink colour on the given
 * background. The drawing is proportional to the box, so one set of factors serves every button
 * size.
 */
#include "camera/CameraGlyph.h"

#include "foundation/ConfigManger.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace CameraGlyph {

namespace {

void DrawGlyph(QPainter &p, Shape shape, const QRectF &box, const QColor &ink)
{
    const QPointF c = box.center();
    // The shorter side sets the scale, so the glyph keeps its proportions in a wide box: 100 by 50
    // gives r = 14.
    const qreal r = std::min(box.width(), box.height()) * 0.28;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    auto triangle = [&](QPointF tip, QPointF a, QPointF b) {
        p.drawPolygon(QPolygonF({tip, a, b}));
    };
    switch (shape) {
    case Shape::Up:
        // Y grows downwards, so the tip lies r above the centre and the base 0.6 r below it. The
        // other arrows mirror or turn this triangle.
        triangle({c.x(), c.y() - r}, {c.x() - r, c.y() + r * 0.6}, {c.x() + r, c.y() + r * 0.6});
        break;
    case Shape::Down:
        triangle({c.x(), c.y() + r}, {c.x() - r, c.y() - r * 0.6}, {c.x() + r, c.y() - r * 0.6});
        break;
    case Shape::Left:
        triangle({c.x() - r, c.y()}, {c.x() + r * 0.6, c.y() - r}, {c.x() + r * 0.6, c.y() + r});
        break;
    case Shape::Right:
        triangle({c.x() + r, c.y()}, {c.x() - r * 0.6, c.y() - r}, {c.x() - r * 0.6, c.y() + r});
        break;
    case Shape::ZoomIn:
    case Shape::ZoomOut: {
        // A magnifier with + or -.
        QPen pen(ink, std::max<qreal>(1.5, r * 0.25));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // The ink brush set above would otherwise fill the lens and hide the sign inside it.
        p.setBrush(Qt::NoBrush);
        // Shifted up and left to leave room for the handle at the lower right.
        const QPointF lens(c.x() - r * 0.2, c.y() - r * 0.2);
        const qreal lr = r * 0.75;
        p.drawEllipse(lens, lr, lr);
        // 0.7 is close to the cosine of 45 degrees, so the handle starts at the rim of the lens.
        p.drawLine(QPointF(lens.x() + lr * 0.7, lens.y() + lr * 0.7),
                   QPointF(c.x() + r, c.y() + r));
        p.drawLine(QPointF(lens.x() - lr * 0.5, lens.y()), QPointF(lens.x() + lr * 0.5, lens.y()));
        if (shape == Shape::ZoomIn)
            p.drawLine(QPointF(lens.x(), lens.y() - lr * 0.5),
                       QPointF(lens.x(), lens.y() + lr * 0.5));
        break;
    }
    case Shape::Close: {
        // Below r = 6 the minimum width of 1.5 applies, which keeps small crosses visible.
        QPen pen(ink, std::max<qreal>(1.5, r * 0.25));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const qreal d = r * 0.75;
        p.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
        p.drawLine(QPointF(c.x() - d, c.y() + d), QPointF(c.x() + d, c.y() - d));
        break;
    }
    }
}

} // namespace

QPixmap Picture(unsigned skinImageId, Shape shape, QSize size, QColor ink, QColor background)
{
    if (size.isEmpty())
        return {};
    if (skinImageId != 0) {
        // With a skin image, shape, ink and background have no effect. A null result falls through
        // to the drawn glyph.
        if (const QImage *image = CConfigManger::Instance().LoadPNG(skinImageId))
            return QPixmap::fromImage(
                image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap pixmap(size);
    // A new pixmap has undefined contents, so it is filled even when no background colour is
    // given.
    pixmap.fill(background.isValid() ? background : QColor(Qt::transparent));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawGlyph(p, shape, QRectF(QPointF(0, 0), QSizeF(size)), ink);
    return pixmap;
}

} // namespace CameraGlyph
