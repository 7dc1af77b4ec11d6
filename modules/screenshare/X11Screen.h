#pragma once

#include "platform/X11ScreenGrab.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <mutex>
#include <vector>

struct xcb_connection_t;

// The X11 display of the sharer: reads the screen (through shared memory when the server
// offers it) and, for a peer that was granted control, moves the pointer and presses buttons
// and keys through the test extension. Without an X11 display (no DISPLAY, another platform)
// nothing opens and every operation does nothing. Safe from any thread.
class X11Screen
{
public:
    X11Screen();
    ~X11Screen();

    X11Screen(const X11Screen &) = delete;
    X11Screen &operator=(const X11Screen &) = delete;

    bool IsOpen() const { return m_connection != nullptr; }
    bool CanInject() const { return m_xtest; }

    // The window's rectangle on the screen (0: the whole screen), cut to the screen; empty
    // when the window is gone or not mapped.
    QRect Area(std::uint32_t window);
    // The screen's pixels inside `area`; null on failure.
    QImage Capture(const QRect &area);

    // Input through the test extension (screen coordinates).
    void MovePointer(QPoint point);
    // Button 1 left, 3 right, 4 and 5 the wheel.
    void Button(int button, bool press);
    // A key by its keysym; false when the keyboard has no key for it.
    bool Key(std::uint32_t keysym, bool press);
    // Where the pointer is now (screen coordinates).
    QPoint Pointer();

private:
    std::uint8_t KeyCode(std::uint32_t keysym);

    std::mutex m_mutex;
    CX11ScreenGrab m_grab;  // the connection and the screen reads
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    QRect m_screen;
    bool m_xtest = false;
    bool m_shm = false;
    // The keyboard map: keysyms per keycode from the first keycode on.
    std::vector<std::uint32_t> m_keysyms;
    int m_keysymsPerCode = 0;
    int m_firstKeyCode = 0;
};
