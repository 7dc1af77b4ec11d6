#pragma once

#include <cstddef>
#include <cstdint>

// Layouts of the byte blocks that the command queue carries. Packed; the gaps are bytes that
// the library leaves unset.

#pragma pack(push, 1)

// 0x351: a media id was opened or closed, or a media error.
struct CS_MEDIA_STATE_BLOCK
{
    uint16_t mediaId;             // 0
    uint16_t reserved2;
    uint16_t code;                // 4
    uint16_t reserved6;
    uint32_t flag;                // 8
};

// 0x365: part of the shared conference data changed; the changed bytes follow the header.
struct CS_CONF_DATA_HEADER
{
    uint8_t reserved0[11];
    uint16_t offset;              // 11: within ST_CONF_ROOM_DATA
    uint16_t length;              // 13: bytes that follow at 15
};

// 0x509: presenter role given or taken.
struct CS_PRESENTER_BLOCK
{
    uint16_t userId;              // 0
    uint16_t reserved2;
    uint8_t state;                // 4
    uint8_t secondState;          // 5
};

// 0x50b: a participant's state byte changed.
struct CS_USER_RIGHT_BLOCK
{
    uint16_t userId;              // 0
    uint16_t reserved2;
    uint32_t value;               // 4
    uint8_t state;                // 8
};

// 0x513: a command relayed from another client; `length` data bytes follow the header.
struct CS_TRANSMIT_HEADER
{
    uint8_t reserved0[10];
    uint16_t toUser;              // 10
    uint16_t fromUser;            // 12
    uint16_t subCommand;          // 14
    uint16_t length;              // 16: bytes that follow at 18
};

// 0x515: one participant that left.
struct CS_USER_QUIT_ITEM
{
    uint16_t userId;              // 0
    uint16_t reserved2;
    uint32_t secondId;            // 4
    uint32_t value8;              // 8
    uint8_t value12;              // 12
    uint8_t reserved13[3];
};

// 0x553: start or stop showing a participant's video.
struct CS_BROADCAST_BLOCK
{
    uint16_t mediaId;             // 0
    uint16_t reserved2;
    uint16_t code;                // 4
    uint16_t reserved6;
    uint8_t start;                // 8
    uint8_t reserved9[3];
    uint32_t value;               // 12
};

// 0x555: a participant's floor state changed.
struct CS_FLOOR_BLOCK
{
    uint16_t userId;              // 0
    uint16_t reserved2;
    uint8_t state;                // 4: 2 has the floor, 1 asks for it
    uint8_t reserved5[3];
    uint8_t secondState;          // 8: 2 loses it, 1 refused
    uint8_t reserved9[3];
    uint32_t value;               // 12
};

// 0x565: a server time notice.
struct CS_TIME_NOTICE_BLOCK
{
    uint8_t kind;                 // 0
    uint8_t reserved1[3];
    uint32_t a;                   // 4
    uint32_t b;                   // 8
    uint32_t c;                   // 12
    uint32_t d;                   // 16
};

#pragma pack(pop)

static_assert(sizeof(CS_MEDIA_STATE_BLOCK) == 12);
static_assert(offsetof(CS_MEDIA_STATE_BLOCK, code) == 4);
static_assert(offsetof(CS_MEDIA_STATE_BLOCK, flag) == 8);

static_assert(sizeof(CS_CONF_DATA_HEADER) == 15);
static_assert(offsetof(CS_CONF_DATA_HEADER, offset) == 11);
static_assert(offsetof(CS_CONF_DATA_HEADER, length) == 13);

static_assert(sizeof(CS_PRESENTER_BLOCK) == 6);
static_assert(offsetof(CS_PRESENTER_BLOCK, state) == 4);
static_assert(offsetof(CS_PRESENTER_BLOCK, secondState) == 5);

static_assert(sizeof(CS_USER_RIGHT_BLOCK) == 9);
static_assert(offsetof(CS_USER_RIGHT_BLOCK, value) == 4);
static_assert(offsetof(CS_USER_RIGHT_BLOCK, state) == 8);

static_assert(sizeof(CS_TRANSMIT_HEADER) == 18);
static_assert(offsetof(CS_TRANSMIT_HEADER, toUser) == 10);
static_assert(offsetof(CS_TRANSMIT_HEADER, fromUser) == 12);
static_assert(offsetof(CS_TRANSMIT_HEADER, subCommand) == 14);
static_assert(offsetof(CS_TRANSMIT_HEADER, length) == 16);

static_assert(sizeof(CS_USER_QUIT_ITEM) == 16);
static_assert(offsetof(CS_USER_QUIT_ITEM, secondId) == 4);
static_assert(offsetof(CS_USER_QUIT_ITEM, value8) == 8);
static_assert(offsetof(CS_USER_QUIT_ITEM, value12) == 12);

static_assert(sizeof(CS_BROADCAST_BLOCK) == 16);
static_assert(offsetof(CS_BROADCAST_BLOCK, code) == 4);
static_assert(offsetof(CS_BROADCAST_BLOCK, start) == 8);
static_assert(offsetof(CS_BROADCAST_BLOCK, value) == 12);

static_assert(sizeof(CS_FLOOR_BLOCK) == 16);
static_assert(offsetof(CS_FLOOR_BLOCK, state) == 4);
static_assert(offsetof(CS_FLOOR_BLOCK, secondState) == 8);
static_assert(offsetof(CS_FLOOR_BLOCK, value) == 12);

static_assert(sizeof(CS_TIME_NOTICE_BLOCK) == 20);
static_assert(offsetof(CS_TIME_NOTICE_BLOCK, a) == 4);
static_assert(offsetof(CS_TIME_NOTICE_BLOCK, d) == 16);
