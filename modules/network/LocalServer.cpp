/*
 * Listens on a local socket and passes the bytes clients send to the callback given to Listen,
 * without answering them.
 */
#include "LocalServer.h"

#include <QLocalSocket>

bool CLocalServer::Listen(const QString &path, std::function<void(const QByteArray &)> onRequest)
{
    m_onRequest = std::move(onRequest);
    // A socket left by a copy that died is in the way of ours.
    QLocalServer::removeServer(path);
    // The access option only takes effect if it is set before listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // Without this a second Listen would leave two connections to the same slot.
    QObject::disconnect(&m_server, &QLocalServer::newConnection, nullptr, nullptr);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server,
                     [this] { OnNewConnection(); });
    return m_server.listen(path);
}

QString CLocalServer::ErrorString() const
{
    return m_server.errorString();
}

void CLocalServer::OnNewConnection()
{
    // One signal may stand for several waiting clients.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            if (m_onRequest)
                m_onRequest(request);
        });
    }
}
