#pragma once

#include "docshare/ShareWindows.h"

struct xcb_connection_t;

// The top-level windows of the X11 session from the window manager's lists (EWMH: the client
// list, each window's process id, title and window type and state; ICCCM: the window it is
// transient for). Not available without an X11 display.
class CX11ShareWindowSource final : public IShareWindowSource
{
public:
    // Connects to `display` (empty: $DISPLAY).
    explicit CX11ShareWindowSource(const QByteArray &display = {});
    ~CX11ShareWindowSource() override;

    CX11ShareWindowSource(const CX11ShareWindowSource &) = delete;
    CX11ShareWindowSource &operator=(const CX11ShareWindowSource &) = delete;

    bool IsAvailable() const override { return m_connection != nullptr; }
    std::vector<ShareWindowInfo> TopLevelWindows() override;
    QString ProcessPath(std::uint32_t processId) override;

private:
    std::uint32_t Atom(const char *name);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
};
