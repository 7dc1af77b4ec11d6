#pragma once

#include <QByteArray>
#include <QString>

// Turns a host name into a dotted IPv4 address.
class IHostResolver
{
public:
    virtual ~IHostResolver() = default;
    // True with the first IPv4 address of `host` in `ip`; false (ip untouched) when the name
    // does not resolve.
    virtual bool Resolve(const QString &host, QByteArray *ip) = 0;
};
