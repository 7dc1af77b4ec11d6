/*
 * Sets the pieces edge to edge: with caps of 3 and a text of 50, starting at x 100 gives 100, 103
 * and 153.
 */
#include "ui/XETipLayout.h"

#include "foundation/DisplayScale.h"

int XETipLayout::CapWidth()
{
    return Scaled(3);
}

int XETipLayout::Height()
{
    return Scaled(20);
}

XETipLayout XETipLayout::Compute(QPoint at, int textWidth)
{
    XETipLayout layout;
    int x = at.x();
    layout.left = QRect(x, at.y(), CapWidth(), Height());
    x += CapWidth();
    layout.middle = QRect(x, at.y(), textWidth, Height());
    x += textWidth;
    layout.right = QRect(x, at.y(), CapWidth(), Height());
    return layout;
}
