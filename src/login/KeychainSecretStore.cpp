/*
 * Turns each read, write and removal into a QtKeychain job and hands its outcome to a callback.
 * RunJob races the job's finished signal against a timer, and the callback runs once, for
 * whichever comes first. A timeout or an error that IsMissingStore accepts sets the shared flag;
 * nothing here clears it, and from then on the three operations return without starting a job.
 */
#include "login/KeychainSecretStore.h"

#include "foundation/Log.h"

#include <qt6keychain/keychain.h>

#include <QTimer>

namespace {

bool IsMissingStore(QKeychain::Error error)
{
    // OtherError counts too, so a single such failure turns the store off for later calls.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError;
}

// Starts a job that deletes itself when it ends; answered calls `finished` once, with false
// when the store did not answer in time (the store then counts as missing).
void RunJob(QKeychain::Job *job, const std::shared_ptr<bool> &missing,
            std::function<void(QKeychain::Job *job, bool answered)> finished)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    auto once = std::make_shared<std::function<void(QKeychain::Job *, bool)>>(std::move(finished));
    QObject::connect(job, &QKeychain::Job::finished, job, [once, missing](QKeychain::Job *ended) {
        // After a timeout the callback is gone and a late answer ends here; the store stays marked
        // as missing.
        if (!*once)
            return;
        if (IsMissingStore(ended->error()))
            *missing = true;
        // The callback is moved out and the slot emptied before the call, so that nothing it sets
        // off, such as a nested event loop, can run it a second time.
        const auto call = std::move(*once);
        *once = nullptr;
        call(ended, true);
    });
    // The timer lives with the job: a job that ends in time takes it along.
    QTimer::singleShot(CKeychainSecretStore::kTimeoutMs, job, [once, missing, job] {
        if (!*once)
            return;
        QV_LOG_WARN("the secret store does not answer: passwords are not remembered");
        *missing = true;
        const auto call = std::move(*once);
        *once = nullptr;
        call(job, false);
    });
    job->start();
}

} // namespace

CKeychainSecretStore::CKeychainSecretStore(const QString &service)
    : m_strService(service), m_missing(std::make_shared<bool>(false))
{
}

bool CKeychainSecretStore::IsAvailable()
{
    return !*m_missing;
}

void CKeychainSecretStore::Write(const QString &key, const QString &secret, WriteDone done)
{
    // A missing store answers before Write returns, so callers must be ready for done to run at
    // once.
    if (*m_missing) {
        if (done)
            done(false);
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(m_strService);
    job->setKey(key);
    job->setTextData(secret);
    RunJob(job, m_missing, [done = std::move(done)](QKeychain::Job *ended, bool answered) {
        // A job that timed out has not ended, so its error is not consulted.
        const bool stored = answered && ended->error() == QKeychain::NoError;
        if (answered && !stored)
            QV_LOG_WARN("the password is not saved: %s", qUtf8Printable(ended->errorString()));
        if (done)
            done(stored);
    });
}

void CKeychainSecretStore::Read(const QString &key, ReadDone done)
{
    if (*m_missing) {
        done(std::nullopt);
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(m_strService);
    job->setKey(key);
    RunJob(job, m_missing, [done = std::move(done)](QKeychain::Job *ended, bool answered) {
        // An absent entry is an ordinary result and goes unlogged, unlike a real read error.
        if (!answered || ended->error() == QKeychain::EntryNotFound) {
            done(std::nullopt);
            return;
        }
        if (ended->error() != QKeychain::NoError) {
            QV_LOG_WARN("the secret store cannot be read: %s", qUtf8Printable(ended->errorString()));
            done(std::nullopt);
            return;
        }
        done(static_cast<QKeychain::ReadPasswordJob *>(ended)->textData());
    });
}

void CKeychainSecretStore::Remove(const QString &key)
{
    if (*m_missing)
        return;
    auto *job = new QKeychain::DeletePasswordJob(m_strService);
    job->setKey(key);
    RunJob(job, m_missing, [](QKeychain::Job *ended, bool answered) {
        if (answered && ended->error() != QKeychain::NoError
            && ended->error() != QKeychain::EntryNotFound)
            QV_LOG_WARN("a saved password could not be removed: %s",
                        qUtf8Printable(ended->errorString()));
    });
}
