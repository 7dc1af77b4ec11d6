#pragma once

#include "login/SecretStore.h"

#include <QMap>

// A secret store in memory; "available" can be switched off to stand for a desktop without one.
class FakeSecretStore : public ISecretStore
{
public:
    bool IsAvailable() override { return available; }
    bool Write(const QString &key, const QString &secret) override
    {
        if (!available)
            return false;
        secrets[key] = secret;
        return true;
    }
    std::optional<QString> Read(const QString &key) override
    {
        if (!available || !secrets.contains(key))
            return std::nullopt;
        return secrets.value(key);
    }
    bool Remove(const QString &key) override
    {
        secrets.remove(key);
        return true;
    }

    bool available = true;
    QMap<QString, QString> secrets;
};
