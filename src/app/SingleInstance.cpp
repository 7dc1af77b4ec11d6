#include "app/SingleInstance.h"

#include "foundation/Log.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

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
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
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
    static const QString kFullScreenBar = QStringLiteral("全屏控制条");
    static const QString kShareToolBar = QStringLiteral("共享工具条");
    QWidget *target = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QString title = window->windowTitle();
        if (title == kFullScreenBar || title == kShareToolBar) {
            QV_LOG_INFO("full-screen or sharing bar showing: the window stays as it is");
            return;
        }
        if (!target && !window->testAttribute(Qt::WA_DontShowOnScreen))
            target = window;
    }
    if (QWidget *modal = QApplication::activeModalWidget())
        target = modal;
    if (!target)
        return;
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
}
