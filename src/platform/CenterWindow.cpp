/*
 * Puts the window's top-left corner half its current size before the screen's centre: 400x300
 * around (960, 540) lands at (760, 390).
 */
#include "platform/CenterWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterWindow(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center()
                    - QPoint(window.width() / 2, window.height() / 2));
}
