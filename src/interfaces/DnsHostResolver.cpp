/*
 * Adapts the blocking ResolveHostToIp to the IHostResolver interface.
 */
#include "interfaces/DnsHostResolver.h"

#include "interfaces/NetworkLibrary.h"

bool CDnsHostResolver::Resolve(const QString &host, QByteArray *ip)
{
    // Any result other than 1 is reported as failure.
    return ResolveHostToIp(host, ip) == 1;
}
