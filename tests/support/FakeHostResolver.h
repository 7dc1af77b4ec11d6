#pragma once

#include "foundation/HostResolver.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Resolves the names a test sets and no other, without asking any name server; records every
// name it was asked.
class FakeHostResolver final : public IHostResolver
{
public:
    bool Resolve(const QString &host, QByteArray *ip) override
    {
        asked << host;
        const auto it = addresses.constFind(host);
        if (it == addresses.constEnd())
            return false;
        *ip = *it;
        return true;
    }

    QMap<QString, QByteArray> addresses;
    QStringList asked;
};
