/*
 * Gives the whole process one network object, made on first use, and builds a blocking host lookup
 * on it that turns failures into 0.
 */
#include "interfaces/NetworkLibrary.h"

#include "interfaces/INetwork.h"
#include "interfaces/ModuleObject.h"

#include "foundation/Log.h"

INetwork *NetworkLibrary::Get()
{
    // The library keeps its object until the process ends (it exports no release function).
    static const ModuleObject<INetwork> object = CreateModuleObject<INetwork>();
    return object.Get();
}

int ResolveHostToIp(const QString &host, QByteArray *ip)
{
    // Turned away before Get, so a call with nothing to do neither loads the library nor logs.
    if (!ip || host.isEmpty())
        return 0;
    INetwork *network = NetworkLibrary::Get();
    if (!network) {
        QV_LOG_WARN("cannot resolve %s: no network library", host.toUtf8().constData());
        return 0;
    }
    QString error;
    if (!network->ResolveHostToIpv4(host, ip, &error)) {
        QV_LOG_WARN("cannot resolve %s: %s", host.toUtf8().constData(),
                    error.toUtf8().constData());
        return 0;
    }
    return 1;
}
