#include "foundation/HostAddress.h"

#include "foundation/Log.h"

#include <QHostAddress>
#include <QHostInfo>

namespace {
constexpr qsizetype kMaxIpLength = 127;
}

bool IsDottedIp(QByteArrayView text)
{
    for (char c : text) {
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    }
    return true;
}

int ResolveHostToIp(const QString &host, QByteArray *ip)
{
    if (!ip || host.isEmpty())
        return 0;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError) {
        QV_LOG_WARN("cannot resolve %s: %s", host.toUtf8().constData(),
                    info.errorString().toUtf8().constData());
        return 0;
    }
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        *ip = address.toString().toLatin1().left(kMaxIpLength);
        return 1;
    }
    QV_LOG_WARN("%s has no IPv4 address", host.toUtf8().constData());
    return 0;
}
