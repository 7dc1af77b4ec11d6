#pragma once

#include <QString>

#include <optional>

// Where saved secrets (log-in and conference passwords) live: the desktop's secret store, or
// nothing at all. Secrets never go to the configuration files.
class ISecretStore
{
public:
    virtual ~ISecretStore() = default;

    // False when the desktop offers no secret store; nothing is saved then.
    virtual bool IsAvailable() = 0;
    // True when the secret was stored under key.
    virtual bool Write(const QString &key, const QString &secret) = 0;
    // The secret stored under key; nothing when there is none or the store cannot be read.
    virtual std::optional<QString> Read(const QString &key) = 0;
    // True when no secret is stored under key afterwards.
    virtual bool Remove(const QString &key) = 0;
};
