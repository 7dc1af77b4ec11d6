#pragma once

#include <cstddef>
#include <cstdint>

// Payloads of the commands that clients of one conference send each other (packed,
// little-endian). Every record is built zeroed, reserved bytes included.

#pragma pack(push, 1)

// SUBCOMMAND_SCREEN: a participant's screen sharing begins or ends.
struct ST_SUB_SCREEN
{
    uint8_t startRecv;            // 0: 1 begins, 0 ends
    uint16_t sharerId;            // 1: the sharer's media id
    uint32_t shareValue;          // 3: screen-server value
};

// SUBCOMMAND_MEDIA: a media-file broadcast begins (1), ends (0) or runs (2).
struct ST_SUB_MEDIA
{
    uint8_t state;                // 0
    uint8_t reserved1;            // 1
    uint16_t userId;              // 2: the sharer's user id
    uint32_t shareValue;          // 4
    uint8_t reserved8[8];         // 8
};

// SUBCOMMAND_RESPONSEASSIST: the answer to an assistance invitation.
struct ST_SUB_RESPONSE_ASSIST
{
    uint8_t code;                 // 0: 0..5
    uint32_t shareValue;          // 1
};

// SUBCOMMAND_RESPONSTCONTROL: the answer to a control request.
struct ST_SUB_RESPONSE_CONTROL
{
    uint8_t result;               // 0: 1 granted, 0 refused or ended, 2, 3, 7 busy kinds
    uint16_t mediaId;             // 1: the answering user's id
    uint32_t shareValue;          // 3
};

// SUBCOMMAND_VIDEOCMD: a participant opened or closed one of his video channels.
struct ST_SUB_VIDEO_CMD
{
    uint8_t action;               // 0: non-zero opens
    uint16_t mediaId;             // 1
};

// The shared conference data's current media-file sharer (offset 6).
struct ST_MEDIA_SHARER
{
    uint16_t userId;              // 0
    uint32_t shareValue;          // 2
    uint8_t state;                // 6
};

// The shared conference data's current screen sharer (offset 0).
struct ST_SCREEN_SHARER
{
    uint16_t userId;              // 0
    uint32_t shareValue;          // 2
};

#pragma pack(pop)

static_assert(sizeof(ST_SUB_SCREEN) == 7);
static_assert(offsetof(ST_SUB_SCREEN, sharerId) == 1);
static_assert(offsetof(ST_SUB_SCREEN, shareValue) == 3);
static_assert(sizeof(ST_SUB_MEDIA) == 16);
static_assert(offsetof(ST_SUB_MEDIA, userId) == 2);
static_assert(offsetof(ST_SUB_MEDIA, shareValue) == 4);
static_assert(sizeof(ST_SUB_RESPONSE_ASSIST) == 5);
static_assert(offsetof(ST_SUB_RESPONSE_ASSIST, shareValue) == 1);
static_assert(sizeof(ST_SUB_RESPONSE_CONTROL) == 7);
static_assert(offsetof(ST_SUB_RESPONSE_CONTROL, mediaId) == 1);
static_assert(offsetof(ST_SUB_RESPONSE_CONTROL, shareValue) == 3);
static_assert(sizeof(ST_SUB_VIDEO_CMD) == 3);
static_assert(offsetof(ST_SUB_VIDEO_CMD, mediaId) == 1);
static_assert(sizeof(ST_MEDIA_SHARER) == 7);
static_assert(sizeof(ST_SCREEN_SHARER) == 6);
