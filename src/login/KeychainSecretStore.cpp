#include "login/KeychainSecretStore.h"

#include "foundation/Log.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

// Runs a job to its end; false when it did not finish in time.
bool RunJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(CKeychainSecretStore::kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished;
}

bool IsMissingStore(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError;
}

} // namespace

CKeychainSecretStore::CKeychainSecretStore(const QString &service) : m_strService(service) {}

bool CKeychainSecretStore::IsAvailable()
{
    return !m_bMissing;
}

bool CKeychainSecretStore::Write(const QString &key, const QString &secret)
{
    if (m_bMissing)
        return false;
    QKeychain::WritePasswordJob job(m_strService);
    job.setKey(key);
    job.setTextData(secret);
    if (!RunJob(job) || IsMissingStore(job.error())) {
        QV_LOG_WARN("no secret store: the password is not saved (%s)",
                    qUtf8Printable(job.errorString()));
        m_bMissing = true;
        return false;
    }
    if (job.error() != QKeychain::NoError) {
        QV_LOG_WARN("the secret store refused the password: %s", qUtf8Printable(job.errorString()));
        return false;
    }
    return true;
}

std::optional<QString> CKeychainSecretStore::Read(const QString &key)
{
    if (m_bMissing)
        return std::nullopt;
    QKeychain::ReadPasswordJob job(m_strService);
    job.setKey(key);
    if (!RunJob(job)) {
        m_bMissing = true;
        return std::nullopt;
    }
    if (job.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    if (job.error() != QKeychain::NoError) {
        if (IsMissingStore(job.error()))
            m_bMissing = true;
        QV_LOG_WARN("the secret store cannot be read: %s", qUtf8Printable(job.errorString()));
        return std::nullopt;
    }
    return job.textData();
}

bool CKeychainSecretStore::Remove(const QString &key)
{
    if (m_bMissing)
        return true;
    QKeychain::DeletePasswordJob job(m_strService);
    job.setKey(key);
    if (!RunJob(job)) {
        m_bMissing = true;
        return false;
    }
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}
