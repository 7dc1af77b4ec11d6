#pragma once

#include <QByteArray>
#include <QString>

class INetwork;

// The program's network object (INetwork.h). Its library is not linked with the program: Qt
// Network, with Kerberos and the other libraries it brings, would make the first window wait
// for the dynamic loader. The start has it loaded on a thread (ModuleLoader::LoadAhead).
class NetworkLibrary
{
public:
    // Null, logged once, when the library cannot be loaded. Safe from any thread; the first call
    // loads the library, or waits until a load started ahead is done.
    static INetwork *Get();
};

// Resolves a host name (blocking) and writes its first IPv4 address in dotted form (at most 127
// characters) into ip. Returns 1 on success; 0 when ip is null or the name does not resolve to an
// IPv4 address (logged).
int ResolveHostToIp(const QString &host, QByteArray *ip);
