#pragma once

#include <QRect>

// A window rectangle as the layout computes it: left and top inside, right and bottom just
// outside (width = right - left). All zero means "not shown".
struct LayoutRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool Contains(int x, int y) const
    {
        return x >= left && x < right && y >= top && y < bottom;
    }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static LayoutRect FromQRect(const QRect &r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }

    friend constexpr bool operator==(const LayoutRect &, const LayoutRect &) = default;
};
