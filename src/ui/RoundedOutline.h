#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The rounded outline the toolkit draws with four quarter arcs and four straight edges, the
// right and bottom edges one pixel inside.
namespace RoundedOutline {

struct Radii
{
    double rx = 0;
    double ry = 0;
};

// Buttons: rx = w / ratio / 2, ry = h / ratio / 2; both become the smaller when they differ
// by more than 10.
Radii ButtonRadii(double width, double height, double ratio);
// Search boxes: rx = w / 3 / 2, ry = h / 3 / 2; both become the smaller when they differ by
// less than 10.
Radii SearchBoxRadii(double width, double height);

void Draw(QPainter &painter, const QRectF &rect, const Radii &radii, const QColor &color);

} // namespace RoundedOutline
