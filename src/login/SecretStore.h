#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where saved secrets (log-in and conference passwords) live: the desktop's secret store, or
// nothing at all. Secrets never go to the configuration files. No operation runs an event loop
// of its own or waits for the store: the windows go on while the store answers.
class ISecretStore
{
public:
    // Receives a secret read, or nothing when none is stored or the store cannot be read.
    using ReadDone = std::function<void(std::optional<QString> secret)>;
    // Learns whether the store took a secret.
    using WriteDone = std::function<void(bool stored)>;

    virtual ~ISecretStore() = default;

    // False once the desktop turned out to offer no secret store; nothing is saved then.
    virtual bool IsAvailable() = 0;
    // Stores the secret under key; a refusal is logged. done (may be empty) learns the outcome
    // on the UI thread, possibly before Write returns.
    virtual void Write(const QString &key, const QString &secret, WriteDone done) = 0;
    // Reads the secret under key and hands it to done on the UI thread, possibly before Read
    // returns.
    virtual void Read(const QString &key, ReadDone done) = 0;
    // Removes the secret under key, if any.
    virtual void Remove(const QString &key) = 0;
};
