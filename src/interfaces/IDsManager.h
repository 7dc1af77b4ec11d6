#pragma once

#include "interfaces/DsRecords.h"

#include <cstdint>

// The data-server library (ZN_CreateDsManager / ZN_DestroyDsManager). Operations keep their
// positions; the calls block the calling thread until the server answered. Lists returned
// through out pointers belong to the object and stay valid until the same operation is called
// again on it or the object is destroyed.
class IDsManager
{
public:
    // Size of the narrow text buffers that the caller hands to positions 3 and 10.
    static constexpr int kTextBufferSize = 128;

    // 0: connects to the first entry that answers; non-zero on success, with the index of
    // that entry in *chosen.
    virtual int Connect(const ST_DS_SERVER_ENTRY *entries, int count, int *chosen) = 0;
    // 1: the conference list of the account. 0 on success: *count records either in *items
    // (177 bytes each) or, from servers that send short records, in *shortItems (75 bytes each);
    // the other pointer is null. Any other result is a refusal code.
    virtual int GetConfList(const char *server, int port, uint32_t confId, const char *userName,
                            const char *password, int type, int *count, uint32_t *value,
                            const ST_CONF_ITEM **items, const uint8_t **shortItems,
                            int reserved) = 0;
    // 2: the servers of one conference; 0 on success.
    virtual int GetServerList(const char *server, const ST_SERVER_ADDR **servers, int *count,
                              uint32_t confId, const char *userName, const char *password,
                              int type) = 0;
    // 3: the IM server of the account; 0 on success, the address written into imAddress
    // (kTextBufferSize bytes).
    virtual int GetImServer(const char *server, int port, const char *userName,
                            const char *password, int type, char *imAddress, int *imPort) = 0;
    virtual int Slot4() = 0;
    virtual int Slot5() = 0;
    virtual int Slot6() = 0;
    virtual int Slot7() = 0;
    virtual int Slot8() = 0;
    virtual int Slot9() = 0;
    // 10: the web server's address into address (kTextBufferSize bytes); empty when none.
    virtual int GetWebServer(char *address) = 0;
    // 11: the text encoding of the server: 1 UTF-8, 2 GBK (the low byte counts).
    virtual int GetTextEncoding() = 0;
    // 12: called with (data-server address, 0, 0, 8875) when a pre-digested password is used.
    virtual int Slot12(const char *server, int value1, int value2, int port) = 0;

protected:
    ~IDsManager() = default;
};
