#pragma once

#include "support/XvfbDisplay.h"

#include <QByteArray>
#include <QProcess>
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

    // "xcb" on an X server, else "offscreen".
    QByteArray Platform() const { return m_display ? "xcb" : "offscreen"; }
    // The X display's name; empty offscreen.
    QByteArray Display() const { return m_display ? m_display->Name() : QByteArray(); }
    bool HasWindowManager() const { return m_windowManager.state() == QProcess::Running; }
    // Whether a compositing manager runs on the display.
    bool Compositing() const;

private:
    std::unique_ptr<XvfbDisplay> m_display;
    QProcess m_windowManager;
    QTemporaryDir m_config;
};
