/*
 * Works out corner radii and strokes a rounded outline from four arcs and four lines. A caller
 * picks the radii with one of the two functions and passes them to Draw, which restores the
 * painter's state afterwards.
 */
#include "ui/RoundedOutline.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace RoundedOutline {

Radii ButtonRadii(double width, double height, double ratio)
{
    // The ratio must not be zero. A 200 by 40 button with ratio 4 gives 25 and 5; they differ by
    // 20, so both become 5.
    Radii r{width / ratio / 2.0, height / ratio / 2.0};
    if (std::fabs(r.rx - r.ry) > 10.0)
        r.rx = r.ry = std::min(r.rx, r.ry);
    return r;
}

Radii SearchBoxRadii(double width, double height)
{
    // A 60 by 30 box gives 10 and 5, so both become 5. At 180 by 30 the radii 30 and 5 differ by
    // 25 and the corners stay elliptical.
    Radii r{width / 3.0 / 2.0, height / 3.0 / 2.0};
    if (std::fabs(r.rx - r.ry) < 10.0)
        r.rx = r.ry = std::min(r.rx, r.ry);
    return r;
}

void Draw(QPainter &painter, const QRectF &rect, const Radii &radii, const QColor &color)
{
    const double l = rect.left();
    const double t = rect.top();
    const double w = rect.width();
    const double h = rect.height();
    const double rx = radii.rx;
    const double ry = radii.ry;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.0));
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs counter-clockwise in 1/16 degree; the sweeps run clockwise on screen.
    auto arc = [&painter](const QRectF &r, int startDeg) {
        // Both angles are negated to run clockwise: start 180 begins at the left and sweeps to the
        // top, which is the top left corner.
        painter.drawArc(r, -startDeg * 16, -90 * 16);
    };
    arc(QRectF(l, t, 2 * rx, 2 * ry), 180);
    arc(QRectF(l + w - 2 * rx - 1, t, 2 * rx, 2 * ry - 1), 270);
    arc(QRectF(l + w - 2 * rx - 1, t + h - 2 * ry - 1, 2 * rx, 2 * ry), 0);
    arc(QRectF(l, t + h - 2 * ry - 1, 2 * rx, 2 * ry), 90);
    painter.drawLine(QPointF(l + rx, t), QPointF(l + w - rx - 1, t));
    painter.drawLine(QPointF(l + w - 1, t + ry), QPointF(l + w - 1, t + h - ry - 1));
    painter.drawLine(QPointF(l + w - rx - 1, t + h - 1), QPointF(l + rx, t + h - 1));
    painter.drawLine(QPointF(l, t + h - ry - 1), QPointF(l, t + ry - 1));
    painter.restore();
}

} // namespace RoundedOutline
