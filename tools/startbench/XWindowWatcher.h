#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

// Watches an X display from outside the programs on it: which top-level windows appear, and
// when each has been drawn whole for the first time. "Drawn" is the X server's own account,
// through the DAMAGE extension on the root window: a window's first frame is drawn at the
// moment the rectangles drawn into it since it was mapped cover all of it. Qt creates its
// windows without a background, so the server paints nothing on their behalf: what the
// damage reports is what the program put there. Meant for a screen without a window manager
// (xvfb-run), where top-level windows are the root's children.
class CXWindowWatcher
{
public:
    struct Drawn
    {
        xcb_window_t id = 0;
        long long ns = 0;        // CLOCK_MONOTONIC when the watcher learned of it
        long long mappedNs = 0;  // when the window was mapped
        QByteArray title;
        QByteArray windowClass;
        QByteArray role;         // WM_WINDOW_ROLE
        QSize size;
    };
    using Filter = std::function<bool(const Drawn &window)>;
    // Looks at what was drawn into a part of a window (the screen's pixels there) and gives
    // the pictures it recognises there, each by a key of its own (none: nothing it looks for).
    using PictureFinder = std::function<std::vector<int>(const QImage &pixels)>;

    // Connects to $DISPLAY; IsConnected() tells whether that and the DAMAGE extension worked.
    CXWindowWatcher();
    ~CXWindowWatcher();
    CXWindowWatcher(const CXWindowWatcher &) = delete;
    CXWindowWatcher &operator=(const CXWindowWatcher &) = delete;

    bool IsConnected() const { return m_damage != 0; }

    // Forgets the windows seen so far (those of an earlier program).
    void Reset();

    // Waits until a mapped top-level window that `wanted` accepts (by its title, class, role)
    // has been drawn whole. Gives up when `alive` says the program has gone or at `deadlineNs`.
    std::optional<Drawn> WaitForDrawn(const Filter &wanted, const std::function<bool()> &alive,
                                      long long deadlineNs);

    // After WaitForDrawn gave `window`: waits until later drawings into it, each of at least
    // `minimum` pixels, have shown `count` different pictures that `find` recognises, and
    // gives the moment (CLOCK_MONOTONIC) the X server reported the drawing that completed them;
    // 0 when the program went or the deadline passed.
    long long WaitForPictures(const Drawn &window, QSize minimum, const PictureFinder &find,
                              int count, const std::function<bool()> &alive,
                              long long deadlineNs);

    // Keeps reading the display's events until `untilNs` (CLOCK_MONOTONIC); false when the
    // program went or the display was lost before then.
    bool WatchUntil(const std::function<bool()> &alive, long long untilNs);

private:
    struct Damage
    {
        QRect area;              // window coordinates
        long long ns = 0;
    };

    struct Window
    {
        QRect geometry;          // on the root
        bool overrideRedirect = false;
        bool mapped = false;
        long long mappedNs = 0;
        QRegion drawn;           // window coordinates
        long long drawnNs = 0;   // when `drawn` first covered the window
        std::vector<Damage> later; // what was drawn into it since, not looked at yet
    };

    // Reads the events that have come, then waits for more (at most 20 ms); false when the
    // program went, the deadline passed or the display was lost.
    bool Pump(const std::function<bool()> &alive, long long deadlineNs);
    void Drain();
    QImage Pixels(xcb_window_t window, const QRect &area) const;

    void Handle(xcb_generic_event_t *event, long long now);
    QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;
    xcb_atom_t Atom(const char *name) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint32_t m_damage = 0;
    uint8_t m_damageEvent = 0;
    xcb_atom_t m_netWmName = 0;
    xcb_atom_t m_utf8String = 0;
    xcb_atom_t m_windowRole = 0;
    std::map<xcb_window_t, Window> m_windows;
};
