#include "UserDesktop.h"

#include "common/TestSupport.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

UserDesktop::~UserDesktop()
{
    StopCompositor();
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
    }
}

QString UserDesktop::Start(int width, int height)
{
    // Offscreen where no X server can run, or where the one who runs the tests asks for it.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || qEnvironmentVariableIsSet("QV_ACCEPTANCE_OFFSCREEN")) {
        if (m_compositorWanted)
            m_compositorProblem = QStringLiteral("no X display: the client runs offscreen");
        return {};
    }
    m_display = std::make_unique<XvfbDisplay>();
    const QString error = m_display->Start(width, height);
    if (!error.isEmpty()) {
        // No half-started display stays behind for the compositor's checks to ask.
        m_display.reset();
        return error;
    }
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return {};
    // The window manager with its defaults: no configuration of the user who runs the tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display->Name()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.start(openbox, {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(10000))
        return QStringLiteral("openbox did not start");
    // The client's windows are shown once openbox frames them (a window shown before is never
    // framed nor shown).
    if (!m_display->WaitWindowManager())
        return QStringLiteral("openbox did not take the screen or frames no window");
    if (m_compositorWanted)
        m_compositorProblem = StartCompositor();
    return {};
}

bool UserDesktop::Compositing() const
{
    return m_display && m_display->SelectionOwned("_NET_WM_CM_S0");
}

QString UserDesktop::StartCompositor()
{
    if (!m_display)
        return QStringLiteral("no X display: the client runs offscreen");
    if (m_compositor.state() == QProcess::Running)
        return {};
    const QString xcompmgr = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    if (xcompmgr.isEmpty())
        return QStringLiteral("xcompmgr is not installed (scripts/install-deps.sh installs it)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display->Name()));
    m_compositor.setProcessEnvironment(env);
    // It reports each window that went before it drew it: noise, not faults.
    m_compositor.setStandardOutputFile(QProcess::nullDevice());
    m_compositor.setStandardErrorFile(QProcess::nullDevice());
    m_compositor.start(xcompmgr, {});
    if (!m_compositor.waitForStarted(10000))
        return QStringLiteral("xcompmgr did not start");
    if (!TestSupport::WaitFor(
            [&] { return Compositing() || m_compositor.state() == QProcess::NotRunning; },
            20000)
        || !Compositing())
        return QStringLiteral("xcompmgr did not take the screen's compositing selection");
    return {};
}

bool UserDesktop::StopCompositor()
{
    if (m_compositor.state() == QProcess::NotRunning)
        return !Compositing();
    m_compositor.terminate();
    if (!m_compositor.waitForFinished(5000)) {
        m_compositor.kill();
        m_compositor.waitForFinished(5000);
    }
    // The server drops the selection when the owner's connection closes.
    return TestSupport::WaitFor([&] { return !Compositing(); }, 20000);
}
