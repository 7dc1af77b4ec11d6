#include "foundation/HostAddress.h"

#include "foundation/Log.h"

#include <QUrl>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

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
    // The C library's resolver, IPv4 only: the name service switch (hosts file, DNS) as every
    // program of the system resolves.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray name = QUrl::toAce(host);
    const int error = name.isEmpty() ? EAI_NONAME
                                     : ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    if (error != 0) {
        QV_LOG_WARN("cannot resolve %s: %s", host.toUtf8().constData(),
                    error == EAI_SYSTEM ? strerror(errno) : gai_strerror(error));
        return 0;
    }
    char text[INET_ADDRSTRLEN] = {};
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET)
            continue;
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text))) {
            ::freeaddrinfo(found);
            *ip = QByteArray(text).left(kMaxIpLength);
            return 1;
        }
    }
    ::freeaddrinfo(found);
    QV_LOG_WARN("%s has no IPv4 address", host.toUtf8().constData());
    return 0;
}
