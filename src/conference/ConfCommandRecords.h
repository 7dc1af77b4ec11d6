#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// SUBCOMMAND_H323CALL: asks the conference's H.323 gateway to call an address.
struct ST_H323_CALL_REQUEST
{
    char address[64];             // 0: narrow, NUL-terminated
    uint32_t confId;              // 64
    uint8_t value;                // 68
};

#pragma pack(pop)

static_assert(sizeof(ST_H323_CALL_REQUEST) == 69);
static_assert(offsetof(ST_H323_CALL_REQUEST, confId) == 64);
static_assert(offsetof(ST_H323_CALL_REQUEST, value) == 68);
