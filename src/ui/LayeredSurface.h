#pragma once

#include "platform/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

class QBitmap;
class QPainter;
class QWidget;

// The per-pixel-alpha surface of a layered window: the window draws into the layer image and
// pushes it; the push records the constant alpha, sets the window's shape to the pixels that
// are not fully transparent (so they show and take the mouse even where no compositor blends
// the window) and repaints the window, whose paint event shows the layer.
class CLayeredSurface
{
public:
    // The constant alpha byte for an opacity percentage: values outside 0..100 count as 100;
    // the byte is the percentage x 2.54, truncated (100 gives 254, never 255).
    static BYTE AlphaFromPercent(int percent);

    // A fresh, fully transparent layer of the given size.
    void Reset(QSize size);
    QImage &Layer() { return m_layer; }
    const QImage &Layer() const { return m_layer; }
    bool IsNull() const { return m_layer.isNull(); }

    // Shows the layer on window at constant alpha; with reshape the window's shape is taken
    // from the layer again. Returns 1 when something was pushed, 0 without a layer.
    int Push(QWidget *window, BYTE constantAlpha, bool reshape);
    // Paints the pushed layer (for the window's paint event) over `under`: transparent for a
    // window that a compositing manager blends, an opaque colour for an opaque window.
    void Paint(QPainter &painter, const QColor &under = Qt::transparent) const;
    // The colour of the layer's middle, opaque (black when the middle is clear): what a window
    // without per-pixel transparency lays under the layer, so that the half-clear pixels of its
    // rounded corners blend with the plate's own colour instead of black.
    QColor BodyColor() const;

    // Inputs of the last push.
    BYTE GetConstantAlpha() const { return m_nAlpha; }
    QPoint GetPushedPos() const { return m_pushedPos; }
    QSize GetPushedSize() const { return m_pushedSize; }
    int GetPushCount() const { return m_nPushes; }

    // Shapes: the pixels of image that are not fully transparent, and those whose colour
    // differs from key (0xRRGGBB).
    // allVisible (when given) tells whether every pixel passed.
    static QBitmap OpaqueMask(const QImage &image, bool *allVisible = nullptr);
    static QBitmap KeyColorMask(const QImage &image, QRgb key, bool *allVisible = nullptr);

private:
    QImage m_layer;
    BYTE m_nAlpha = 255;
    QPoint m_pushedPos;
    QSize m_pushedSize;
    int m_nPushes = 0;
};
