/*
 * Sends one-way requests over a local socket, makes the local servers that receive them and
 * resolves host names to IPv4, all by blocking calls.
 */
#include "Network.h"

#include "LocalServer.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QLocalSocket>

namespace {
// A dotted IPv4 address has at most 15 characters, so this bound does not shorten one.
constexpr qsizetype kMaxIpLength = 127;
}

bool CNetwork::SendLocalRequest(const QString &path, const QByteArray &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request);
    // write() only buffers, so the bytes are pushed out here; connecting and writing may each take
    // up to timeoutMs.
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

ILocalServer *CNetwork::CreateLocalServer()
{
    return new CLocalServer;
}

void CNetwork::ReleaseLocalServer(ILocalServer *server)
{
    delete static_cast<CLocalServer *>(server);
}

bool CNetwork::ResolveHostToIpv4(const QString &host, QByteArray *ip, QString *error)
{
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError) {
        *error = info.errorString();
        return false;
    }
    for (const QHostAddress &address : info.addresses()) {
        // IPv6 results are skipped; the first IPv4 address wins.
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        *ip = address.toString().toLatin1().left(kMaxIpLength);
        return true;
    }
    *error = QStringLiteral("no IPv4 address");
    return false;
}

extern "C" Q_DECL_EXPORT INetwork *QV_CreateNetwork()
{
    static CNetwork network;
    return &network;
}
