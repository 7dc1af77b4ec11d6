#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

class QLabel;
class QPixmap;
class QWidget;

// Small pieces that every part of the gallery uses to place and show its controls.
namespace Gallery {

// A rectangle given in unscaled pixels, scaled by the display scale.
QRect S(int x, int y, int w, int h);
// Makes w draw as if the pointer rested on it.
void Hover(QWidget *w);
// A small grey caption, centred in r.
void Caption(QWidget *parent, const QRect &r, const QString &text);
// A fixed-size picture of pixmap on parent (for windows that cannot live inside the gallery).
QLabel *Picture(const QPixmap &pixmap, QWidget *parent);
// The status-line text for a notice a control sent.
QString NoticeText(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace Gallery
