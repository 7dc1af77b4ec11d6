#pragma once

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;
class CSharedMemory;

// Reads the pixels of an X11 screen (the screen-device copy of the desktop) over its own
// connection to $DISPLAY: straight into shared memory where the server offers shared memory, by
// plain request otherwise or once the server refuses a segment (a display on another host).
// Without a true-colour X11 display nothing opens and every read fails. One thread uses one
// object.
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
    // area.width() * 4 bytes, top row first; valid until the next Grab. They are read into a
    // segment of this object's own, kept while the size of the area stays the same. Null on
    // failure.
    const std::uint8_t *Grab(const QRect &area);
    // The same pixels written into `memory` (at least area.width() * area.height() * 4 bytes):
    // by the server itself where it takes the segment (it stays attached to the server until
    // this object goes), copied in from a plain request otherwise. False on failure.
    bool GrabInto(const QRect &area, const CSharedMemory &memory);
    // Where the pointer is now (screen coordinates).
    QPoint Pointer();

private:
    struct Attached
    {
        int shmId;
        std::uint32_t segment;
    };

    bool Readable(const QRect &area) const;
    bool GrabShared(const QRect &area, const CSharedMemory &memory);
    const std::uint8_t *GrabPlain(const QRect &area);
    void Detach(int shmId);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    QRect m_screen;
    bool m_shm = false;
    std::unique_ptr<CSharedMemory> m_own;  // Grab's segment
    std::vector<Attached> m_attached;      // the segments the server has been given
    // The reply of the last plain read, which holds its pixels.
    std::unique_ptr<void, void (*)(void *)> m_reply;
};
