#pragma once

#include "login/SecretStore.h"

#include <memory>

// The desktop's secret store (the Secret Service, through QtKeychain). Each operation is a job
// that answers later through the event loop; a store that does not answer within kTimeoutMs,
// or that reports that there is none, counts as missing for the rest of the run.
class CKeychainSecretStore : public ISecretStore
{
public:
    static constexpr int kTimeoutMs = 5000;

    explicit CKeychainSecretStore(const QString &service);

    bool IsAvailable() override;
    void Write(const QString &key, const QString &secret, WriteDone done) override;
    void Read(const QString &key, ReadDone done) override;
    void Remove(const QString &key) override;

private:
    QString m_strService;
    // Shared with the jobs under way, which may answer after this object is gone.
    std::shared_ptr<bool> m_missing;
};
