#pragma once

#include <cstddef>
#include <cstdint>

// Records of the data-server library. Packed, fixed-width, no pointers: they cross the library
// boundary byte for byte. Narrow texts are in the process-wide text mode unless noted.

#pragma pack(push, 1)

// One conference of the data server's list.
struct ST_CONF_ITEM
{
    uint32_t confId;              // 0
    char16_t confName[32];        // 4: UTF-16, NUL-terminated when shorter than the field
    uint16_t joinable;            // 68: 0 = the conference cannot be joined
    uint16_t onlineCount;         // 70: shown by the list beside the joinable count
    uint16_t reserved72;          // 72
    uint8_t noChairPassword;      // 74: join modes 1 and 5 enter with role 1 without asking
    uint8_t presetAccount;        // 75: 1 = enter with role 2 and the preset account below
    uint32_t presetConfId;        // 76: conference id for the log-in when presetAccount is 1
    char presetPassword[33];      // 80: narrow (GBK)
    char presetUserName[64];      // 113: narrow, text mode
};

// The data server may answer with short records: the first 75 bytes of ST_CONF_ITEM.
inline constexpr std::size_t kConfItemShortSize = 75;

// One data-server address handed to IDsManager::Connect.
struct ST_DS_SERVER_ENTRY
{
    char address[16];             // 0: dotted address, NUL-terminated
    uint16_t port;                // 16
    uint8_t reserved18[34];       // 18
};

// The servers of one conference (IDsManager::GetServerList). Addresses are dotted ASCII texts
// with a terminator.
struct ST_SERVER_ADDR
{
    char name[64];                // 0: the server's name
    char csAddress[16];           // 64: conference server
    uint16_t csPort;              // 80
    char mediaAddress[16];        // 82
    uint16_t mediaPort;           // 98
    uint32_t mediaValue;          // 100
    char docAddress[16];          // 104
    uint16_t docPort;             // 120
    uint32_t docValue;            // 122
    char doc2Address[16];         // 126
    uint16_t doc2Port;            // 142
    uint8_t reserved144[4];       // 144
    char screenAddress[38];       // 148
    uint16_t screenPort;          // 186
    uint32_t screenValue;         // 188: low 16 bits are also the stream value
    uint8_t reserved192[22];      // 192
};

// One update server, as the conference server reports a newer client version.
struct ST_UPDATE_SERVER
{
    uint8_t reserved0[64];        // 0
    char address[16];             // 64: narrow GBK, NUL-terminated
    uint16_t port;                // 80
    uint8_t reserved82[4];        // 82
    int32_t filePassword;         // 86
    uint8_t uuid[16];             // 90
};

#pragma pack(pop)

static_assert(sizeof(ST_CONF_ITEM) == 177);
static_assert(offsetof(ST_CONF_ITEM, confName) == 4);
static_assert(offsetof(ST_CONF_ITEM, joinable) == 68);
static_assert(offsetof(ST_CONF_ITEM, onlineCount) == 70);
static_assert(offsetof(ST_CONF_ITEM, noChairPassword) == 74);
static_assert(offsetof(ST_CONF_ITEM, presetAccount) == 75);
static_assert(offsetof(ST_CONF_ITEM, presetConfId) == 76);
static_assert(offsetof(ST_CONF_ITEM, presetPassword) == 80);
static_assert(offsetof(ST_CONF_ITEM, presetUserName) == 113);
static_assert(kConfItemShortSize == offsetof(ST_CONF_ITEM, presetAccount));

static_assert(sizeof(ST_DS_SERVER_ENTRY) == 52);
static_assert(offsetof(ST_DS_SERVER_ENTRY, port) == 16);

static_assert(sizeof(ST_SERVER_ADDR) == 214);
static_assert(offsetof(ST_SERVER_ADDR, csAddress) == 64);
static_assert(offsetof(ST_SERVER_ADDR, csPort) == 80);
static_assert(offsetof(ST_SERVER_ADDR, mediaAddress) == 82);
static_assert(offsetof(ST_SERVER_ADDR, mediaPort) == 98);
static_assert(offsetof(ST_SERVER_ADDR, mediaValue) == 100);
static_assert(offsetof(ST_SERVER_ADDR, docAddress) == 104);
static_assert(offsetof(ST_SERVER_ADDR, docPort) == 120);
static_assert(offsetof(ST_SERVER_ADDR, docValue) == 122);
static_assert(offsetof(ST_SERVER_ADDR, doc2Address) == 126);
static_assert(offsetof(ST_SERVER_ADDR, doc2Port) == 142);
static_assert(offsetof(ST_SERVER_ADDR, screenAddress) == 148);
static_assert(offsetof(ST_SERVER_ADDR, screenPort) == 186);
static_assert(offsetof(ST_SERVER_ADDR, screenValue) == 188);

static_assert(sizeof(ST_UPDATE_SERVER) == 106);
static_assert(offsetof(ST_UPDATE_SERVER, address) == 64);
static_assert(offsetof(ST_UPDATE_SERVER, port) == 80);
static_assert(offsetof(ST_UPDATE_SERVER, filePassword) == 86);
static_assert(offsetof(ST_UPDATE_SERVER, uuid) == 90);
