#pragma once

#include <cstddef>
#include <cstdint>

// Records of the web-manager library. Wide texts are UTF-16 (char16_t), NUL-terminated when
// shorter than their field; narrow texts are in the process-wide text mode.

#pragma pack(push, 1)

// One web conference.
struct ST_WEB_CONF_INFO
{
    uint32_t confId;              // 0
    char16_t confName[64];        // 4
    char16_t confPwd[32];         // 132
    char16_t chairPwd[32];        // 196
    uint8_t isPublic;             // 260
    uint8_t confType;             // 261: 0 room, 1 one-off, 2 weekly, 3 and 4 further kinds
    uint8_t isOnOff;              // 262
    uint8_t reserved263;          // 263
    char16_t startTime[32];       // 264
    char16_t endTime[32];         // 328
    char plan[28];                // 392: narrow weekday digits separated by commas
    char16_t beginTime[12];       // 420
    char16_t overTime[12];        // 444
    char16_t confDesc[4098];      // 468
    char extra[4];                // 8664: spare text, neither compared nor shown
    uint32_t maxUserCount;        // 8668
    uint32_t onlineCount;         // 8672
};

// One contact of the web address book.
struct ST_WEB_CONTACT
{
    uint32_t contactId;           // 0: web user id
    uint32_t value4;              // 4
    uint32_t value8;              // 8
    char text12[128];             // 12
    char account[128];            // 140
    char text268[128];            // 268
    char16_t displayName[64];     // 396
    uint8_t state;                // 524
    uint8_t reserved525[3];       // 525
};

// One contact request (IWebManager::GetAddressBook).
struct ST_WEB_FRIEND
{
    uint8_t reserved0[128];       // 0
    char16_t displayName[64];     // 128
    char sortKey[24];             // 256
    uint32_t contactId;           // 280
    uint8_t state;                // 284: 1 pending, 2 accepted, 3 refused
    uint8_t direction;            // 285
    uint8_t reserved286[2];       // 286
};

// One member of a web conference (IWebManager::GetConfDetail).
struct ST_WEB_CONF_MEMBER
{
    uint32_t userId;              // 0
    char16_t displayName[64];     // 4
    uint8_t isAdmin;              // 132: 1 = administrator of the conference
    uint8_t reserved133[3];       // 133
};

// The web user block filled after the web log-in (IWebManager slot 11).
struct ST_WEB_USER_INFO
{
    uint32_t webUserId;           // 0
    uint8_t joinMode;             // 4
    uint8_t accountType;          // 5
    uint8_t canBook;              // 6: 0 = the account may not book conferences
    uint8_t bookingMode;          // 7: booking opens only in mode 2
    char16_t displayName[64];     // 8
    char account[128];            // 136
    uint8_t reserved264[1064];    // 264
};

// The account information that follows the web user block (IWebManager slot 16).
struct ST_WEB_ACCOUNT_INFO
{
    uint32_t maxUserCount;        // 0
    uint8_t reserved4[60];        // 4
};

#pragma pack(pop)

static_assert(sizeof(ST_WEB_CONF_INFO) == 8676);
static_assert(offsetof(ST_WEB_CONF_INFO, confName) == 4);
static_assert(offsetof(ST_WEB_CONF_INFO, confPwd) == 132);
static_assert(offsetof(ST_WEB_CONF_INFO, chairPwd) == 196);
static_assert(offsetof(ST_WEB_CONF_INFO, isPublic) == 260);
static_assert(offsetof(ST_WEB_CONF_INFO, confType) == 261);
static_assert(offsetof(ST_WEB_CONF_INFO, isOnOff) == 262);
static_assert(offsetof(ST_WEB_CONF_INFO, startTime) == 264);
static_assert(offsetof(ST_WEB_CONF_INFO, endTime) == 328);
static_assert(offsetof(ST_WEB_CONF_INFO, plan) == 392);
static_assert(offsetof(ST_WEB_CONF_INFO, beginTime) == 420);
static_assert(offsetof(ST_WEB_CONF_INFO, overTime) == 444);
static_assert(offsetof(ST_WEB_CONF_INFO, confDesc) == 468);
static_assert(offsetof(ST_WEB_CONF_INFO, maxUserCount) == 8668);
static_assert(offsetof(ST_WEB_CONF_INFO, onlineCount) == 8672);

static_assert(sizeof(ST_WEB_CONTACT) == 528);
static_assert(offsetof(ST_WEB_CONTACT, value4) == 4);
static_assert(offsetof(ST_WEB_CONTACT, value8) == 8);
static_assert(offsetof(ST_WEB_CONTACT, text12) == 12);
static_assert(offsetof(ST_WEB_CONTACT, account) == 140);
static_assert(offsetof(ST_WEB_CONTACT, text268) == 268);
static_assert(offsetof(ST_WEB_CONTACT, displayName) == 396);
static_assert(offsetof(ST_WEB_CONTACT, state) == 524);

static_assert(sizeof(ST_WEB_FRIEND) == 288);
static_assert(offsetof(ST_WEB_FRIEND, displayName) == 128);
static_assert(offsetof(ST_WEB_FRIEND, sortKey) == 256);
static_assert(offsetof(ST_WEB_FRIEND, contactId) == 280);
static_assert(offsetof(ST_WEB_FRIEND, state) == 284);
static_assert(offsetof(ST_WEB_FRIEND, direction) == 285);

static_assert(sizeof(ST_WEB_CONF_MEMBER) == 136);
static_assert(offsetof(ST_WEB_CONF_MEMBER, displayName) == 4);
static_assert(offsetof(ST_WEB_CONF_MEMBER, isAdmin) == 132);

static_assert(sizeof(ST_WEB_USER_INFO) == 1328);
static_assert(offsetof(ST_WEB_USER_INFO, joinMode) == 4);
static_assert(offsetof(ST_WEB_USER_INFO, canBook) == 6);
static_assert(offsetof(ST_WEB_USER_INFO, bookingMode) == 7);
static_assert(sizeof(ST_WEB_ACCOUNT_INFO) == 64);
