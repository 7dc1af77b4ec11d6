#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// An invitation as the IM library hands it to IImHandler::OnInvite.
struct ST_CONF_INVITE
{
    uint8_t reserved0[11];        // 0: the library's
    uint16_t confId;              // 11
    char inviterName[51];         // 13: narrow, NUL-terminated
    char confName[51];            // 64: narrow, NUL-terminated
};

// The client's heap copy of an invitation: the library's bytes and the receipt tick (ms).
struct ST_CONF_INVITE_RECEIVED
{
    ST_CONF_INVITE invite;        // 0
    uint32_t receiptTick;         // 115
};

#pragma pack(pop)

static_assert(sizeof(ST_CONF_INVITE) == 115);
static_assert(offsetof(ST_CONF_INVITE, confId) == 11);
static_assert(offsetof(ST_CONF_INVITE, inviterName) == 13);
static_assert(offsetof(ST_CONF_INVITE, confName) == 64);
static_assert(sizeof(ST_CONF_INVITE_RECEIVED) == 119);
static_assert(offsetof(ST_CONF_INVITE_RECEIVED, receiptTick) == 115);
