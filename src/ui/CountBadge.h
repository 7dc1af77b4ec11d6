#pragma once

#include <QRect>
#include <QString>

class QPainter;

// The small red disc with a number that sits on a button's icon: unread chat lines on the
// chat button, the participants on the participants button.
class CountBadge
{
public:
    // What the disc reads: the number, "99+" above 99; empty for 0 or less (no disc).
    static QString Text(int count);
    // Where the disc goes over an icon drawn in iconRect: its centre on the icon's top-right
    // corner, as wide as its text needs; empty for no disc. scale is the display scale.
    static QRect Rect(const QRect &iconRect, int count, double scale);
    // Draws the disc over the icon; nothing for a count of 0 or less.
    static void Draw(QPainter &painter, const QRect &iconRect, int count, double scale);
};
