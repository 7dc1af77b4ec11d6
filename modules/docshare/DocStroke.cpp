/*
 * Draws a page's annotation strokes and works out which of them an eraser stroke removes. Strokes
 * are stored in page units, so Paint first maps them into the page's current pixel rectangle,
 * while Erase compares them in page units and needs no window size. Neither keeps state between
 * calls; the caller owns the stroke list, and only Erase changes it.
 */
#include "DocStroke.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

constexpr double kUnit = 65535.0;
// Eraser reach, in page units.
constexpr int kEraseReach = 1200;

QPointF ToPage(const QRect &page, const QPoint &p)
{
    return {page.left() + p.x() * page.width() / kUnit, page.top() + p.y() * page.height() / kUnit};
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    // A stroke of one point gives a == b and a length of 0, so t stays 0 and the result is the
    // plain distance to that point.
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

} // namespace

bool DocStroke::IsDrawingTool(int tool)
{
    return tool == Pen || tool == Line || tool == Rectangle || tool == Text || tool == Eraser
           || tool == Ellipse;
}

uint32_t DocStroke::ColourRgb(int colour)
{
    static constexpr std::array<uint32_t, 6> colours{0xE53935, 0xFDD835, 0x1E88E5,
                                                     0x43A047, 0x212121, 0xFFFFFF};
    // Clamped, since the number indexes the array: 9 gives the last colour.
    return colours[std::size_t(std::clamp(colour, 0, 5))];
}

void DocStroke::Paint(QPainter &painter, const QRect &page, const std::vector<DocStroke> &strokes)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Widths are set for a page 800 pixels wide: size 1 is 5 pixels there and 2.5 on a page 400
    // wide.
    const double scale = page.width() / 800.0;
    for (const DocStroke &s : strokes) {
        if (s.points.empty())
            continue;
        const QColor colour = QColor::fromRgb(ColourRgb(s.colour));
        QPen pen(colour, std::max(1.0, (2 + 3 * s.size) * scale), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPointF first = ToPage(page, s.points.front());
        const QPointF last = ToPage(page, s.points.back());
        switch (s.tool) {
        case Pen: {
            QPainterPath path(first);
            for (std::size_t i = 1; i < s.points.size(); ++i)
                path.lineTo(ToPage(page, s.points[i]));
            // A path with no line in it draws nothing, so a single click gets a tiny line that the
            // round caps turn into a dot.
            if (s.points.size() == 1)
                path.lineTo(first + QPointF(0.1, 0.1));
            painter.drawPath(path);
            break;
        }
        case Line:
            painter.drawLine(first, last);
            break;
        case Rectangle:
            painter.drawRect(QRectF(first, last).normalized());
            break;
        case Ellipse:
            painter.drawEllipse(QRectF(first, last).normalized());
            break;
        case Text: {
            QFont font = painter.font();
            font.setPixelSize(std::max(6, int((14 + 6 * s.size) * scale)));
            painter.setFont(font);
            painter.drawText(first, s.text);
            break;
        }
        default:
            break;
        }
    }
    painter.restore();
}

void DocStroke::Erase(std::vector<DocStroke> &strokes, const DocStroke &eraser)
{
    const auto hit = [&eraser](const DocStroke &s) {
        for (const QPoint &e : eraser.points) {
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                const QPointF a = s.points[i];
                // The last point is paired with itself, so a one-point stroke is tested too.
                const QPointF b = s.points[i + 1 < s.points.size() ? i + 1 : i];
                if (DistanceToSegment(e, a, b) <= kEraseReach)
                    return true;
            }
        }
        return false;
    };
    std::erase_if(strokes, hit);
}
