#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A local socket that later copies of the program connect to, listening under a path of the
// file system.
class ILocalServer
{
public:
    // Listens at `path` (a socket left there by a copy that died is removed first), for the
    // user's own processes only, and calls `onRequest` on the UI thread with each request a
    // connection sends. False, with the reason in ErrorString(), when it cannot listen.
    virtual bool Listen(const QString &path, std::function<void(const QByteArray &)> onRequest) = 0;
    virtual QString ErrorString() const = 0;

protected:
    ~ILocalServer() = default;
};

// The program's network functions of the start, from the program's network library
// (QV_CreateNetwork; on Qt Network, which brings Kerberos and some ten libraries with it). One
// object per process, kept until the process ends.
class INetwork
{
public:
    // Connects to the local socket at `path` (waiting up to timeoutMs), sends `request` and
    // waits up to timeoutMs until it is written. False when nobody listens there. Blocking; any
    // thread.
    virtual bool SendLocalRequest(const QString &path, const QByteArray &request,
                                  int timeoutMs) = 0;
    // A server to listen with, made and released on the UI thread (ReleaseLocalServer).
    virtual ILocalServer *CreateLocalServer() = 0;
    virtual void ReleaseLocalServer(ILocalServer *server) = 0;
    // Resolves a host name (blocking) and writes its first IPv4 address in dotted form (at most
    // 127 characters) into ip. False, with the reason in error, when the name does not resolve
    // to an IPv4 address. Blocking; any thread.
    virtual bool ResolveHostToIpv4(const QString &host, QByteArray *ip, QString *error) = 0;

protected:
    ~INetwork() = default;
};
