#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class X11Screen;

// Sends the own screen through the loopback server while somebody views it: `rate` times a
// second the shared area (the desktop, or the chosen window's rectangle) is read, scaled to at
// most 1280 x 720 and handed to the media hub as a JPEG picture of the sharer's id, which the
// server relays to the other clients of the conference. On X11 the screen is read through
// X11Screen on the sender's thread; elsewhere the primary screen is grabbed on the
// application's thread.
class ScreenSender
{
public:
    ScreenSender(std::uint16_t sharerId, std::shared_ptr<X11Screen> x11, std::uint32_t window,
                 int rate);
    ~ScreenSender();

    ScreenSender(const ScreenSender &) = delete;
    ScreenSender &operator=(const ScreenSender &) = delete;

    // The screen area of the last picture sent and that picture's size (empty before one).
    struct Placement
    {
        QRect area;
        QSize picture;
    };
    Placement LastPlacement() const;

private:
    // The latest grab; shared with grabs still queued on the application's thread.
    struct Grab
    {
        std::mutex mutex;
        QImage picture;
    };

    void Run();
    QImage Read(QRect &area);

    std::uint16_t m_sharerId;
    std::shared_ptr<X11Screen> m_x11;
    std::uint32_t m_window;
    int m_periodMs;
    std::shared_ptr<Grab> m_grab = std::make_shared<Grab>();
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    Placement m_placement;
    std::thread m_thread;
};
