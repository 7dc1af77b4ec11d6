#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <Qt>
#include <qwindowdefs.h>

// What a user's hands and eyes do at the screen: move the pointer, press and release mouse
// buttons and keys, and look at a part of the screen. Positions are global (screen) pixels.
class IUserInput
{
public:
    virtual ~IUserInput() = default;

    virtual void MoveTo(const QPoint &global) = 0;
    virtual void Press(Qt::MouseButton button) = 0;
    virtual void Release(Qt::MouseButton button) = 0;
    // A second click soon after the first, as the double-click interval counts it.
    virtual void DoubleClick(Qt::MouseButton button) = 0;
    // A key by its X key symbol (Latin-1 characters are their own symbols); false when the
    // keyboard has no key for it.
    virtual bool Key(unsigned keySymbol, bool press) = 0;
    // The screen's pixels in that rectangle, as the display shows them.
    virtual QImage Look(const QRect &global) = 0;
    // Where the pointer is.
    virtual QPoint Pointer() = 0;
    // Where the display has the top-level window now (its own area, without a frame the
    // window manager puts round it); `believed` where the program put it, which is all there
    // is to know without a window system.
    virtual QRect WindowOnScreen(WId window, const QRect &believed) = 0;
    // How the display has the top-level window: mapped or not, and framed by a window
    // manager or not; a failed test prints it for a window the program shows but the display
    // never drew.
    virtual QString WindowState(WId window) = 0;
    // Delivers what was given so far.
    virtual void Flush() = 0;
};
