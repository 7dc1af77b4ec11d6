/*
 * Helpers for widget tests: a parent window that logs chosen messages, functions that build Qt
 * mouse and wheel events, and generators for test images. Events go through
 * QApplication::sendEvent, so the widget has handled them when a helper returns and its state can
 * be checked at once.
 */
#pragma once

#include "common/TestSupport.h"
#include "platform/WndCore.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <vector>

namespace toolkit3test {

// A parent window that records the notices its controls send or post to it.
class RecordingParent : public CWndT<QWidget>
{
public:
    struct Notice
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    explicit RecordingParent(std::vector<UINT> messages)
    {
        for (UINT m : messages) {
            // The handler captures this, so the object must stay where it is while messages can
            // arrive.
            OnMessage(m, [this, m](const Message &msg) {
                notices.push_back({m, msg.wParam, msg.lParam});
                // The notice is stored first, so the callback finds it already in the list.
                if (onNotice)
                    onNotice(notices.back());
                return LRESULT(0);
            });
        }
    }

    std::vector<Notice> notices;
    std::function<void(const Notice &)> onNotice;
};

inline void SendMouse(QWidget *w, QEvent::Type type, QPoint pt,
                      Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons held after the event, so a release carries none. A move has no button
    // that caused it but keeps one held, which makes it a drag.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pt), QPointF(w->mapToGlobal(pt)),
                  type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseMove ? Qt::MouseButtons(button) : buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void SendHover(QWidget *w, QPoint pt)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pt), QPointF(w->mapToGlobal(pt)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void SendWheel(QWidget *w, QPoint pt, int delta)
{
    // delta becomes the vertical angle in eighths of a degree, so 120 is one notch of a common
    // wheel; the pixel delta stays null.
    QWheelEvent e(QPointF(pt), QPointF(w->mapToGlobal(pt)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// A scroll-bar skin of 9 by 3 cells of `cell` pixels: arrows, thumbs and tracks in blue
// shades, one shade per row, with a dark mark in every arrow and thumb.
inline QImage MakeScrollSkin(int cell)
{
    QImage img(9 * cell, 3 * cell, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const QColor rows[3] = {QColor(200, 215, 235), QColor(160, 190, 230), QColor(90, 130, 200)};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 9; ++col) {
            const QRect cellRect(col * cell, row * cell, cell, cell);
            // Track columns look alike in all three rows. Columns 2 and 6 get the larger blue mark
            // and column 8 gets none; for a cell of 15 the marks are 9 and 5 pixels wide.
            const bool track = col == 3 || col == 7;
            p.fillRect(cellRect, track ? QColor(238, 242, 248) : rows[row]);
            if (col == 2 || col == 6)
                p.fillRect(cellRect.adjusted(cell / 4, cell / 4, -cell / 4, -cell / 4),
                           QColor(40, 70, 130));
            else if (!track && col != 8)
                p.fillRect(cellRect.adjusted(cell / 3, cell / 3, -cell / 3, -cell / 3),
                           QColor(30, 30, 30));
        }
    }
    return img;
}

// A solid image of the given size and colour.
inline QImage MakeSolid(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

} // namespace toolkit3test
