#pragma once

#include "support/XvfbDisplay.h"

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The desktop one client runs on: an X server of its own (Xvfb) with openbox as its window
// manager, as a user's desktop has one; without Xvfb none, and the client runs offscreen.
class UserDesktop
{
public:
    UserDesktop() = default;
    ~UserDesktop();

    UserDesktop(const UserDesktop &) = delete;
    UserDesktop &operator=(const UserDesktop &) = delete;

    // Starts the server and the window manager when they are installed; an empty text when
    // the desktop (or the offscreen fallback) is ready, else what went wrong.
    QString Start(int width, int height);
    // Asks Start for a compositing manager beside the window manager. Where none can run,
    // the desktop starts without one and CompositorProblem says why.
    void SetCompositor(bool wanted) { m_compositorWanted = wanted; }
    const QString &CompositorProblem() const { return m_compositorProblem; }

    // "xcb" on an X server, else "offscreen".
    QByteArray Platform() const { return m_display ? "xcb" : "offscreen"; }
    // The X display's name; empty offscreen.
    QByteArray Display() const { return m_display ? m_display->Name() : QByteArray(); }
    bool HasWindowManager() const { return m_windowManager.state() == QProcess::Running; }
    // Whether a compositing manager runs on the display.
    bool Compositing() const;
    // The colour depth of the shown window that covers exactly `rect` of the screen: 32 for
    // a window drawn with an alpha channel (blended by a compositing manager), 24 for an
    // opaque one; 0 offscreen or when no window covers it.
    int WindowDepth(const QRect &rect) const
    {
        return m_display ? m_display->WindowDepthAt(rect) : 0;
    }
    // Starts a compositing manager (xcompmgr) on the display, as a user's desktop may run one,
    // and waits until it owns the screen's compositing selection; an empty text when it runs,
    // else why not (offscreen, or xcompmgr not installed).
    QString StartCompositor();
    // Stops it and waits until the selection has no owner; false when it would not go.
    bool StopCompositor();

private:
    std::unique_ptr<XvfbDisplay> m_display;
    QProcess m_windowManager;
    QProcess m_compositor;
    bool m_compositorWanted = false;
    QString m_compositorProblem;
    QTemporaryDir m_config;
};
