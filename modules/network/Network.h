/*
 * Declares the INetwork implementation; it holds no state of its own, and its local servers are
 * created and released in pairs.
 */
#pragma once

#include "interfaces/INetwork.h"

// The program's network object on Qt Network.
class CNetwork final : public INetwork
{
public:
    bool SendLocalRequest(const QString &path, const QByteArray &request, int timeoutMs) override;
    ILocalServer *CreateLocalServer() override;
    void ReleaseLocalServer(ILocalServer *server) override;
    bool ResolveHostToIpv4(const QString &host, QByteArray *ip, QString *error) override;
};
