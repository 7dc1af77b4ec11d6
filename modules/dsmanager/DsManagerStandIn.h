#pragma once

#include "interfaces/IDsManager.h"

#include <QString>

#include <cstdint>
#include <vector>

// The data-server library's stand-in: answers from the loopback service. The conference and
// server lists come from a loopback server when one answers at the data server's address and
// port (one connection per request, as the library asks its server), else from the service
// inside the process.
class DsManagerStandIn final : public IDsManager
{
public:
    DsManagerStandIn() = default;
    ~DsManagerStandIn() = default;

    int Connect(const ST_DS_SERVER_ENTRY *entries, int count, int *chosen) override;
    int GetConfList(const char *server, int port, uint32_t confId, const char *userName,
                    const char *password, int type, int *count, uint32_t *value,
                    const ST_CONF_ITEM **items, const uint8_t **shortItems,
                    int reserved) override;
    int GetServerList(const char *server, const ST_SERVER_ADDR **servers, int *count,
                      uint32_t confId, const char *userName, const char *password,
                      int type) override;
    int GetImServer(const char *server, int port, const char *userName, const char *password,
                    int type, char *imAddress, int *imPort) override;
    int Slot4() override { return 0; }
    int Slot5() override { return 0; }
    int Slot6() override { return 0; }
    int Slot7() override { return 0; }
    int Slot8() override { return 0; }
    int Slot9() override { return 0; }
    int GetWebServer(char *address) override;
    int GetTextEncoding() override;
    int Slot12(const char *server, int value1, int value2, int port) override;

private:
    QString m_server;
    uint16_t m_port = 0;            // the data server's port of the last request
    std::vector<ST_CONF_ITEM> m_items;
    std::vector<uint8_t> m_shortItems;
    std::vector<ST_SERVER_ADDR> m_servers;
};
