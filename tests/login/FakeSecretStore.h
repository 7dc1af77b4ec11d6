#pragma once

#include "login/SecretStore.h"

#include <QMap>

#include <utility>
#include <vector>

// A secret store in memory; "available" can be switched off to stand for a desktop without one,
// and reads can be held back to stand for a store that answers late.
class FakeSecretStore : public ISecretStore
{
public:
    bool IsAvailable() override { return available; }
    void Write(const QString &key, const QString &secret, WriteDone done) override
    {
        const bool stored = available && !refuseWrites;
        if (stored)
            secrets[key] = secret;
        if (done)
            done(stored);
    }
    void Read(const QString &key, ReadDone done) override
    {
        if (holdReads) {
            held.emplace_back(key, std::move(done));
            return;
        }
        Answer(key, done);
    }
    void Remove(const QString &key) override { secrets.remove(key); }

    // Answers the reads held back so far.
    void ReleaseReads()
    {
        holdReads = false;
        auto pending = std::move(held);
        held.clear();
        for (auto &[key, done] : pending)
            Answer(key, done);
    }

    bool available = true;
    bool holdReads = false;
    // An available store that turns every write down (locked, full, refused by the user).
    bool refuseWrites = false;
    QMap<QString, QString> secrets;
    std::vector<std::pair<QString, ReadDone>> held;

private:
    void Answer(const QString &key, const ReadDone &done)
    {
        if (!available || !secrets.contains(key))
            done(std::nullopt);
        else
            done(secrets.value(key));
    }
};
