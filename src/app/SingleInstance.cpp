#include "app/SingleInstance.h"

#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "login/DlgConfList.h"
#include "platform/WndCore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <sys/file.h>

namespace {

constexpr int kConnectTimeoutMs = 1000;

QString RuntimeDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

CSingleInstance::CSingleInstance(const QString &name)
    : m_socketName(RuntimeDir() + QLatin1Char('/') + name + QStringLiteral(".sock"))
    , m_lockPath(RuntimeDir() + QLatin1Char('/') + name + QStringLiteral(".lock"))
{
}

CSingleInstance::~CSingleInstance()
{
    if (m_server)
        m_server->close();
}

bool CSingleInstance::ActivateRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return true;
    socket.write(kRequest);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return false;
}

bool CSingleInstance::IsSecondInstance()
{
    if (m_lock)
        return false;
    // A lock held on the open file, not a file's presence: nothing to write or to flush to
    // the disk before the first window, and no stale lock after a crash.
    auto lock = std::make_unique<QFile>(m_lockPath);
    if (!lock->open(QIODevice::ReadWrite))
        return true;
    if (::flock(lock->handle(), LOCK_EX | LOCK_NB) != 0)
        return true;
    m_lock = std::move(lock);
    // A socket left by a copy that died is in the way of ours.
    QLocalServer::removeServer(m_socketName);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
    if (!m_server->listen(m_socketName))
        QV_LOG_WARN("single-instance socket: %s", qUtf8Printable(m_server->errorString()));
    return false;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (!request.startsWith("activate"))
                return;
            QV_LOG_INFO("a second copy asked this one to come forward");
            if (m_onActivate)
                m_onActivate();
        });
    }
}

void BringCurrentWindowForward()
{
    // The full-screen bar's title is in the user's language.
    const QString fullScreenBar = GetLangString(11427);
    static const QString kShareToolBar = QStringLiteral("共享工具条");
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const QString title = window->windowTitle();
        if (window->isVisible() && (title == fullScreenBar || title == kShareToolBar)) {
            QV_LOG_INFO("full-screen or sharing bar showing: the window stays as it is");
            return;
        }
    }
    // The program's main window of the moment carries the application title: shown, or
    // hidden to the tray while its run goes on.
    const QString mainTitle = GetLangString(1);
    QWidget *main = nullptr;
    for (QWidget *window : windows) {
        if (window->windowTitle() != mainTitle
            || window->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        const auto *dialog = dynamic_cast<const CDlgCommon *>(window);
        if (window->isVisible() || (dialog && dialog->IsHiddenToTray())) {
            main = window;
            break;
        }
    }
    if (main && !main->isVisible()) {
        QV_LOG_INFO("the window hidden to the tray is shown again");
        if (auto *core = dynamic_cast<CWndCore *>(main))
            ::PostMessage(core->GetSafeHwnd(), CDlgConfList::WM_RESTORE_WINDOW, 0, 513);
        return;
    }
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = main;
    for (auto it = windows.cbegin(); !target && it != windows.cend(); ++it) {
        if ((*it)->isVisible() && !(*it)->testAttribute(Qt::WA_DontShowOnScreen))
            target = *it;
    }
    if (!target)
        return;
    if (main && main->isMinimized())
        main->showNormal();
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
}
