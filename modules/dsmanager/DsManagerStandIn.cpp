/*
 * Answers conference, server and address requests, from a loopback server when a link to it opens
 * and otherwise from the service in this process. Connect remembers the server that GetWebServer
 * and GetTextEncoding look up later, and the port that GetServerList uses because it is given
 * none; a valid port passed to GetConfList or GetImServer replaces that port. Lists are handed out
 * as pointers into members, so they hold only until the next request for the same list or the end
 * of the manager.
 */
#include "DsManagerStandIn.h"

#include "LoopbackRemote.h"
#include "LoopbackService.h"
#include "LoopbackText.h"

#include <cstring>

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

constexpr std::size_t kMaxText = 260;
constexpr std::size_t kMaxDigest = 64;

} // namespace

// Takes the first entry, in the caller's order, whose address the service knows. Here 1 means
// success and 0 failure, the reverse of the list requests; on failure the remembered server, the
// port and chosen stay unchanged.
int DsManagerStandIn::Connect(const ST_DS_SERVER_ENTRY *entries, int count, int *chosen)
{
    Service().WaitAnswer();
    if (!entries || count <= 0 || Service().IsConnectionDown())
        return 0;
    for (int i = 0; i < count; ++i) {
        const QString address = LoopbackText::Narrow(entries[i].address,
                                                     sizeof(entries[i].address));
        if (Service().FindServer(address)) {
            m_server = address;
            m_port = entries[i].port;
            if (chosen)
                *chosen = i;
            Service().Record(QStringLiteral("DsConnect %1").arg(address));
            return 1;
        }
    }
    return 0;
}

int DsManagerStandIn::GetConfList(const char *server, int port, uint32_t confId,
                                  const char *userName, const char *password, int type,
                                  int *count, uint32_t *value, const ST_CONF_ITEM **items,
                                  const uint8_t **shortItems, int reserved)
{
    Service().WaitAnswer();
    if (!count || !items || !shortItems)
        return -1;
    *count = 0;
    *items = nullptr;
    *shortItems = nullptr;
    if (value)
        *value = 0;
    bool shortRecords = false;
    const QString address = LoopbackText::Narrow(server, kMaxText);
    // Other values keep the last port: 70000, for example, would be cut to 4464 by the cast.
    if (port > 0 && port <= 0xFFFF)
        m_port = uint16_t(port);
    const auto link = LoopbackLink::Open(address, m_port, LoopbackWire::RoleClient);
    const int result =
        link ? LoopbackRemote::DsConfList(*link, address, confId,
                                          LoopbackText::Narrow(userName, kMaxText),
                                          LoopbackText::Bytes(password, kMaxDigest), type, m_items,
                                          shortRecords)
             : Service().DsConfList(address, confId, LoopbackText::Narrow(userName, kMaxText),
                                    LoopbackText::Bytes(password, kMaxDigest), type, m_items,
                                    shortRecords);
    // The outputs were cleared above, so a failed request leaves a zero count and null pointers.
    if (result != 0)
        return result;
    *count = int(m_items.size());
    // Only one of the two pointers is set, which tells the caller the record size to step by.
    // Short records are the first kConfItemShortSize bytes of each full one, packed without gaps,
    // so record 2 starts at 2 * kConfItemShortSize. An empty list gives count 0 and leaves both
    // pointers null.
    if (shortRecords) {
        m_shortItems.assign(m_items.size() * kConfItemShortSize, 0);
        for (std::size_t i = 0; i < m_items.size(); ++i)
            std::memcpy(&m_shortItems[i * kConfItemShortSize], &m_items[i], kConfItemShortSize);
        *shortItems = m_shortItems.empty() ? nullptr : m_shortItems.data();
    } else {
        *items = m_items.empty() ? nullptr : m_items.data();
    }
    return 0;
}

int DsManagerStandIn::GetServerList(const char *server, const ST_SERVER_ADDR **servers,
                                    int *count, uint32_t confId, const char *userName,
                                    const char *password, int type)
{
    Service().WaitAnswer();
    if (!servers || !count)
        return -1;
    *servers = nullptr;
    *count = 0;
    const auto link = LoopbackLink::Open(LoopbackText::Narrow(server, kMaxText), m_port,
                                         LoopbackWire::RoleClient);
    const int result = link ? LoopbackRemote::DsServerList(*link, confId, m_servers)
                            : Service().DsServerList(confId, m_servers);
    // The speed test of a relay choice probes through the server that gave the list.
    Service().SetServerPort(link ? m_port : 0);
    if (result != 0)
        return result;
    *servers = m_servers.empty() ? nullptr : m_servers.data();
    *count = int(m_servers.size());
    return 0;
}

int DsManagerStandIn::GetImServer(const char *server, int port, const char *userName,
                                  const char *password, int type, char *imAddress, int *imPort)
{
    Service().WaitAnswer();
    // Emptied first, so that each failing return leaves an empty text; imPort is written only on
    // success.
    LoopbackText::CopyOut(imAddress, kTextBufferSize, {});
    const QString address = LoopbackText::Narrow(server, kMaxText);
    if (port > 0 && port <= 0xFFFF)
        m_port = uint16_t(port);
    if (const auto link = LoopbackLink::Open(address, m_port, LoopbackWire::RoleClient)) {
        QString im;
        int imPortValue = 0;
        // Once the link is open its answer is final: a failure there does not fall back to the
        // service in the process.
        if (LoopbackRemote::DsImServer(*link, address, im, imPortValue) != 0)
            return 1;
        LoopbackText::CopyOut(imAddress, kTextBufferSize, im.toLatin1());
        if (imPort)
            *imPort = imPortValue;
        return 0;
    }
    const auto found = Service().FindServer(LoopbackText::Narrow(server, kMaxText));
    if (!found || found->imAddress.isEmpty() || Service().IsConnectionDown())
        return 1;
    LoopbackText::CopyOut(imAddress, kTextBufferSize, found->imAddress.toLatin1());
    if (imPort)
        *imPort = found->imPort;
    return 0;
}

// Returns 0 even when the remembered server is not found; the caller can tell only by the empty
// text.
int DsManagerStandIn::GetWebServer(char *address)
{
    Service().WaitAnswer();
    LoopbackText::CopyOut(address, kTextBufferSize, {});
    if (const auto found = Service().FindServer(m_server))
        LoopbackText::CopyOut(address, kTextBufferSize, found->webAddress.toUtf8());
    return 0;
}

int DsManagerStandIn::GetTextEncoding()
{
    const auto found = Service().FindServer(m_server);
    // A server that is not found counts as encoding 1.
    return found ? found->textEncoding : 1;
}

int DsManagerStandIn::Slot12(const char *server, int value1, int value2, int port)
{
    Service().Record(QStringLiteral("DsSlot12 %1 %2 %3 %4")
                         .arg(LoopbackText::Narrow(server, kMaxText))
                         .arg(value1)
                         .arg(value2)
                         .arg(port));
    return 0;
}

extern "C" IDsManager *ZN_CreateDsManager()
{
    LoopbackService::Instance().EnsureScenario();
    return new DsManagerStandIn;
}

extern "C" void ZN_DestroyDsManager(IDsManager *manager)
{
    // The manager must come from ZN_CreateDsManager, since the cast to the created type is not
    // checked; null is harmless.
    delete static_cast<DsManagerStandIn *>(manager);
}
