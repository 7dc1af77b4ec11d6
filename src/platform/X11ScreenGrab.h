#pragma once

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

// Reads the pixels of an X11 screen (the screen-device copy of the desktop) over its own
// connection to $DISPLAY: through one shared memory segment, kept while the size of the area
// stays the same, where the server offers shared memory, by plain request otherwise or once the
// server refuses the segment (a display on another host). Without a true-colour X11 display
// nothing opens and every read fails. One thread uses one object.
class CX11ScreenGrab
{
public:
    CX11ScreenGrab();
    ~CX11ScreenGrab();

    CX11ScreenGrab(const CX11ScreenGrab &) = delete;
    CX11ScreenGrab &operator=(const CX11ScreenGrab &) = delete;

    bool IsOpen() const { return m_connection != nullptr; }
    bool UsesSharedMemory() const { return m_shm; }
    // The whole screen, at (0, 0).
    QRect Screen() const { return m_screen; }
    // For further requests on the same display (input, window geometry); null when not open.
    xcb_connection_t *Connection() const { return m_connection; }
    std::uint32_t Root() const { return m_root; }

    // The screen's pixels inside `area` (which must lie on the screen) as 32-bit pixels, rows of
    // area.width() * 4 bytes, top row first; valid until the next Grab. Null on failure.
    const std::uint8_t *Grab(const QRect &area);
    // Where the pointer is now (screen coordinates).
    QPoint Pointer();

private:
    const std::uint8_t *GrabShared(const QRect &area);
    void ReleaseShared();

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    QRect m_screen;
    bool m_shm = false;
    int m_shmId = -1;
    void *m_shmAddress = nullptr;
    std::uint32_t m_shmSegment = 0;
    std::size_t m_shmSize = 0;
    // The reply of the last plain read, which holds its pixels.
    std::unique_ptr<void, void (*)(void *)> m_reply;
};
