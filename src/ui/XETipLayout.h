#pragma once

#include <QPoint>
#include <QRect>

// Where the three pieces of the skinned hint go: a left cap, a middle exactly as wide as the
// text, a right cap, side by side from (x, y).
struct XETipLayout
{
    QRect left;
    QRect middle;
    QRect right;

    static XETipLayout Compute(QPoint at, int textWidth);
    static int CapWidth();
    static int Height();
};
