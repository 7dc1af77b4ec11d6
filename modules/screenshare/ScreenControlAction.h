#pragma once

#include "interfaces/ScreenControlMessage.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

// What one remote-control message asks of the shared screen.
struct ScreenControlAction
{
    enum Kind { None, Key, Wheel, Pointer };
    Kind kind = None;
    std::uint32_t keysym = 0;   // Key: the X11 keysym
    bool down = false;          // Key, and the Pointer's button: pressed (true) or released
    int button = 0;             // Wheel: 4 up, 5 down; Pointer: 0 moves only, 1 left, 3 right
    QPoint point;               // Pointer: on the screen, inside the shared area
};

// A control payload as the loopback wire lets it through: the sharer's id (little-endian),
// then the 12-byte message. False, and nothing read, for any other size.
bool ReadScreenControl(const QByteArray &data, std::uint16_t &sharer,
                       ScreenControlMessage &message);

// The action of a message on a shared screen area that the viewer sees as a picture of
// `picture` pixels: a point of the picture is held inside it and scaled into the area. None
// for a message that asks nothing (another kind or message, a key without a keysym) and for
// an empty area or picture.
ScreenControlAction ScreenControlActionFor(const ScreenControlMessage &message,
                                           const QRect &area, const QSize &picture);
