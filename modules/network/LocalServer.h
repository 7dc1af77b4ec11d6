/*
 * Declares a local server that keeps one request callback, which a later Listen replaces, and
 * reports failures through ErrorString.
 */
#pragma once

#include "interfaces/INetwork.h"

#include <QLocalServer>

// A local socket's listening end on QLocalServer.
class CLocalServer final : public ILocalServer
{
public:
    bool Listen(const QString &path, std::function<void(const QByteArray &)> onRequest) override;
    QString ErrorString() const override;

private:
    void OnNewConnection();

    QLocalServer m_server;
    std::function<void(const QByteArray &)> m_onRequest;
};
