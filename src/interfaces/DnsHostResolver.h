#pragma once

#include "foundation/HostResolver.h"

// The system's resolver: a blocking look-up through ResolveHostToIp.
class CDnsHostResolver final : public IHostResolver
{
public:
    bool Resolve(const QString &host, QByteArray *ip) override;
};
