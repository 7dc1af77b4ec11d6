#include "UserDesktop.h"

#include "common/TestSupport.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

UserDesktop::~UserDesktop()
{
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
        || qEnvironmentVariableIsSet("QV_ACCEPTANCE_OFFSCREEN"))
        return {};
    m_display = std::make_unique<XvfbDisplay>();
    const QString error = m_display->Start(width, height);
    if (!error.isEmpty())
        return error;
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
    // It manages the screen once it owns the window-manager selection.
    if (!TestSupport::WaitFor([&] { return m_display->SelectionOwned("WM_S0"); }, 20000))
        return QStringLiteral("openbox did not take the screen");
    return {};
}

bool UserDesktop::Compositing() const
{
    return m_display && m_display->SelectionOwned("_NET_WM_CM_S0");
}
