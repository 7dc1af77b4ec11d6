/*
 * Resolves through ResolveHostToIp, where only a result of 1 is success.
 */
#include "foundation/HostResolver.h"

#include "foundation/HostAddress.h"

bool CDnsHostResolver::Resolve(const QString &host, QByteArray *ip)
{
    return ResolveHostToIp(host, ip) == 1;
}
