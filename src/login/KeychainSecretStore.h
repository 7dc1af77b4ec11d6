#pragma once

#include "login/SecretStore.h"

// The desktop's secret store (the Secret Service, through QtKeychain). Every operation waits
// for its answer, at most kTimeoutMs; a store that does not answer counts as missing for the
// rest of the run, so the user is asked once at most.
class CKeychainSecretStore : public ISecretStore
{
public:
    static constexpr int kTimeoutMs = 5000;

    explicit CKeychainSecretStore(const QString &service);

    bool IsAvailable() override;
    bool Write(const QString &key, const QString &secret) override;
    std::optional<QString> Read(const QString &key) override;
    bool Remove(const QString &key) override;

private:
    QString m_strService;
    bool m_bMissing = false;
};
