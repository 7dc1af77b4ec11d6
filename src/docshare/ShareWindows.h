#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// A top-level window of the desktop as the window manager lists it, for the choice of the
// window to share.
struct ShareWindowInfo
{
    std::uint32_t window = 0;       // X11 window id
    std::uint32_t processId = 0;    // _NET_WM_PID, 0 when not told
    QString title;
    bool viewable = false;          // mapped and not hidden (minimised)
    bool toolWindow = false;        // a utility, tool bar, menu, splash or notification window
    bool dockOrDesktop = false;     // a panel, dock or the desktop itself
    std::uint32_t owner = 0;        // the window it is transient for, 0 for none
};

// One entry of the window list: a window that may be shared.
struct ShareWindowEntry
{
    std::uint32_t processId = 0;
    std::uint32_t window = 0;
    QString title;                  // at most 511 characters
    bool chosen = false;
};

// Where the list of windows comes from: the X11 window manager's lists, or a fake in tests.
class IShareWindowSource
{
public:
    // False in a session without X11: only the desktop can be shared.
    virtual bool IsAvailable() const = 0;
    // The top-level windows in the window manager's order.
    virtual std::vector<ShareWindowInfo> TopLevelWindows() = 0;
    // The program file of a process (its /proc/<pid>/exe); empty when it cannot be read.
    virtual QString ProcessPath(std::uint32_t processId) = 0;

    virtual ~IShareWindowSource() = default;
};

namespace ShareWindows {

inline constexpr int kMaxTitle = 511;

// The entries of the windows that may be shared, in the source's order: visible windows that
// are no tool windows, docks or the desktop, own no other window (the room window may), carry
// a title and belong to a process whose program can be named. Each one left out for its
// process is logged.
std::vector<ShareWindowEntry> List(IShareWindowSource &source, std::uint32_t roomWindow);

} // namespace ShareWindows
