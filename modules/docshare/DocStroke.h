#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

// One annotation on a page, kept as vectors in page coordinates (0..65535 across each side of
// the page), so that it is drawn alike at every size and on every client.
struct DocStroke
{
    enum Tool : uint8_t { Pen = 1, Line = 2, Rectangle = 3, Text = 4, Eraser = 5, Ellipse = 8 };

    uint8_t tool = Pen;
    uint8_t size = 0;       // 0..2
    uint8_t colour = 0;     // 0..5
    std::vector<QPoint> points;
    QString text;           // the text tool's words

    static bool IsDrawingTool(int tool);
    // The palette's colours and widths.
    static uint32_t ColourRgb(int colour);
    // Draws the strokes of one page into `page` (the page's rectangle in the painter).
    static void Paint(QPainter &painter, const QRect &page, const std::vector<DocStroke> &strokes);
    // The eraser's stroke takes away every stroke that one of its points comes near.
    static void Erase(std::vector<DocStroke> &strokes, const DocStroke &eraser);
};
