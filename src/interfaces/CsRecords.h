#pragma once

#include <cstddef>
#include <cstdint>

// Records of the conference-server library. Packed, fixed-width, no pointers. Bytes that no
// caller reads are kept as reserved fields so that every offset stays where the library puts it.

#pragma pack(push, 1)

// The conference-wide data block that every client of a conference shares. The server keeps
// the master copy; clients write it by offset (ICsManager::AccessConfData).
struct ST_CONF_ROOM_DATA
{
    uint16_t screenSharerId;      // 0: user whose screen is shared; 0 = none
    uint32_t screenShareValue;    // 2
    uint16_t mediaSharerId;       // 6: media-sharer entry (user id, value, state)
    uint32_t mediaSharerValue;    // 8
    uint8_t mediaSharerState;     // 12
    uint8_t marqueeLength;        // 13: 0 = no marquee
    char marqueeText[241];        // 14: narrow, not terminated
    uint8_t reserved255[15];      // 255
    uint8_t switch270;            // 270
    uint8_t rights271;            // 271: bit 0 private chat allowed, bit 1 second rights switch
    uint8_t switch272;            // 272
    uint8_t reserved273;          // 273
    uint8_t recording274;         // 274: bit 0 = server-side recording runs
    uint8_t byte275;              // 275
    uint8_t reserved276[1023];    // 276
};

// The conference log-in record: filled by the library at log-in and on refresh.
struct ST_CONF_LOGIN_INFO
{
    uint32_t confId;              // 0
    char confName[65];            // 4: narrow, NUL-terminated
    uint8_t docToolsFlag;         // 69
    uint8_t byte70;               // 70
    uint32_t confValue;           // 71
    uint16_t selfUserId;          // 75
    uint8_t selfState;            // 77: 0 and 5 count as open
    uint8_t selfRole;             // 78: 2 = chair
    uint8_t reserved79[202];      // 79
    ST_CONF_ROOM_DATA roomData;   // 281 .. 1579
    uint8_t reserved1580[749];    // 1580
};

// The conference information record (library-owned, returned by ICsManager::GetConfInfo).
struct ST_CONF_INFO
{
    uint8_t value0;               // 0
    uint8_t reserved1;            // 1
    uint8_t value2;               // 2
    uint8_t reserved3;            // 3
    uint16_t maxBitrate;          // 4
    uint8_t maxBroadcastVideos;   // 6
    uint8_t maxChannels;          // 7
    uint8_t value8;               // 8
    uint8_t value9;               // 9
    uint16_t maxFrameWidth;       // 10
    uint16_t maxFrameHeight;      // 12
    uint8_t value14;              // 14
    uint16_t maxSpeakers;         // 15
    uint8_t reserved17;           // 17
    uint16_t maxOpenDocs;         // 18
    uint16_t maxWbPages;          // 20
    uint8_t flags22;              // 22: bit 7 rights bit 0 allowed; bits 1, 2 screen switches
    uint8_t flags23;              // 23: bit 0 rights bit 1; bit 1 switch 270; bits 2, 4 flags
    uint8_t reserved24;           // 24
    uint8_t flags25;              // 25: bit 0 switch 272 default; bit 1 apply for floor
    uint8_t reserved26;           // 26
    uint8_t rotationWindows27;    // 27: bits 1..5 the number of rotating video windows
    uint8_t rotationInterval28;   // 28: bits 0..4 the rotation interval in 5-second units
    uint8_t reserved29[35];       // 29
};

// The conference's rotation interval in 5-second units; a record without one rotates every
// 30 seconds.
inline int RotationIntervalUnits(const ST_CONF_INFO &info)
{
    const int units = info.rotationInterval28 & 0x1F;
    return units != 0 ? units : 6;
}

inline int RotationWindowCount(const ST_CONF_INFO &info)
{
    return (info.rotationWindows27 >> 1) & 0x1F;
}

// One participant as the users-and-rights side reports it.
struct ST_USER_ITEM_DEPT
{
    uint16_t userId;              // 0: a multiple of 8; media id = user id + channel
    uint32_t secondId;            // 2
    char16_t name[32];            // 6: UTF-16 display name; may fill the field unterminated
    uint8_t kind;                 // 70: kinds 0 and 5 take no floor
    uint32_t sortValue;           // 71
    uint8_t reserved75[4];        // 75
    uint8_t floorState;           // 79: 0 none, 1 applying, 2 speaking
    uint8_t byte80;               // 80
    uint8_t openChannels;         // 81: channel bits that are open
    uint8_t request82;            // 82
    uint8_t channels;             // 83: channel bits 0..6 the participant offers
    uint8_t channelCount;         // 84
    uint8_t reserved85[3];        // 85
    uint32_t streamValue;         // 88
    uint8_t reserved92[32];       // 92
};

// A participant's second record (IConfUserManager::Slot14): his chat groups.
struct ST_USER_RIGHTS
{
    uint32_t groupId;             // 0: current chat-group id; 0 = the main room
    uint32_t previousGroupId;     // 4
    uint8_t reserved8[8];         // 8
};

// One department of the user tree (ICsManager::Slot7).
struct ST_DEPT_ITEM
{
    uint32_t id;                  // 0
    uint32_t parentId;            // 4
    char name[64];                // 8: narrow GBK
    uint32_t kind;                // 72: 9 = a top entry
};

// One roll-call entry (ICsManager::ReadUserData).
struct ST_ROLLCALL_ITEM
{
    uint32_t memberId;            // 0: from 0x80000001 up an anonymous participant
    char16_t name[32];            // 4
    char16_t displayName[32];     // 68
    uint8_t kind;                 // 132
    uint8_t present;              // 133
};

// The 16-byte client id handed to ICsManager::Connect by value.
struct ST_CLIENT_ID
{
    uint8_t bytes[16];
};

#pragma pack(pop)

static_assert(sizeof(ST_CONF_ROOM_DATA) == 1299);
static_assert(offsetof(ST_CONF_ROOM_DATA, screenShareValue) == 2);
static_assert(offsetof(ST_CONF_ROOM_DATA, mediaSharerId) == 6);
static_assert(offsetof(ST_CONF_ROOM_DATA, mediaSharerValue) == 8);
static_assert(offsetof(ST_CONF_ROOM_DATA, mediaSharerState) == 12);
static_assert(offsetof(ST_CONF_ROOM_DATA, marqueeLength) == 13);
static_assert(offsetof(ST_CONF_ROOM_DATA, marqueeText) == 14);
static_assert(offsetof(ST_CONF_ROOM_DATA, switch270) == 270);
static_assert(offsetof(ST_CONF_ROOM_DATA, rights271) == 271);
static_assert(offsetof(ST_CONF_ROOM_DATA, switch272) == 272);
static_assert(offsetof(ST_CONF_ROOM_DATA, recording274) == 274);
static_assert(offsetof(ST_CONF_ROOM_DATA, byte275) == 275);

static_assert(sizeof(ST_CONF_LOGIN_INFO) == 2329);
static_assert(offsetof(ST_CONF_LOGIN_INFO, confName) == 4);
static_assert(offsetof(ST_CONF_LOGIN_INFO, docToolsFlag) == 69);
static_assert(offsetof(ST_CONF_LOGIN_INFO, byte70) == 70);
static_assert(offsetof(ST_CONF_LOGIN_INFO, confValue) == 71);
static_assert(offsetof(ST_CONF_LOGIN_INFO, selfUserId) == 75);
static_assert(offsetof(ST_CONF_LOGIN_INFO, selfState) == 77);
static_assert(offsetof(ST_CONF_LOGIN_INFO, selfRole) == 78);
static_assert(offsetof(ST_CONF_LOGIN_INFO, roomData) == 281);
static_assert(offsetof(ST_CONF_LOGIN_INFO, reserved1580) == 1580);

static_assert(sizeof(ST_CONF_INFO) == 64);
static_assert(offsetof(ST_CONF_INFO, value2) == 2);
static_assert(offsetof(ST_CONF_INFO, maxBitrate) == 4);
static_assert(offsetof(ST_CONF_INFO, maxBroadcastVideos) == 6);
static_assert(offsetof(ST_CONF_INFO, maxChannels) == 7);
static_assert(offsetof(ST_CONF_INFO, value8) == 8);
static_assert(offsetof(ST_CONF_INFO, value9) == 9);
static_assert(offsetof(ST_CONF_INFO, maxFrameWidth) == 10);
static_assert(offsetof(ST_CONF_INFO, maxFrameHeight) == 12);
static_assert(offsetof(ST_CONF_INFO, value14) == 14);
static_assert(offsetof(ST_CONF_INFO, maxSpeakers) == 15);
static_assert(offsetof(ST_CONF_INFO, maxOpenDocs) == 18);
static_assert(offsetof(ST_CONF_INFO, maxWbPages) == 20);
static_assert(offsetof(ST_CONF_INFO, flags22) == 22);
static_assert(offsetof(ST_CONF_INFO, flags23) == 23);
static_assert(offsetof(ST_CONF_INFO, flags25) == 25);
static_assert(offsetof(ST_CONF_INFO, rotationWindows27) == 27);
static_assert(offsetof(ST_CONF_INFO, rotationInterval28) == 28);

static_assert(sizeof(ST_USER_ITEM_DEPT) == 124);
static_assert(offsetof(ST_USER_ITEM_DEPT, secondId) == 2);
static_assert(offsetof(ST_USER_ITEM_DEPT, name) == 6);
static_assert(offsetof(ST_USER_ITEM_DEPT, kind) == 70);
static_assert(offsetof(ST_USER_ITEM_DEPT, sortValue) == 71);
static_assert(offsetof(ST_USER_ITEM_DEPT, floorState) == 79);
static_assert(offsetof(ST_USER_ITEM_DEPT, byte80) == 80);
static_assert(offsetof(ST_USER_ITEM_DEPT, openChannels) == 81);
static_assert(offsetof(ST_USER_ITEM_DEPT, request82) == 82);
static_assert(offsetof(ST_USER_ITEM_DEPT, channels) == 83);
static_assert(offsetof(ST_USER_ITEM_DEPT, channelCount) == 84);
static_assert(offsetof(ST_USER_ITEM_DEPT, streamValue) == 88);

static_assert(sizeof(ST_USER_RIGHTS) == 16);
static_assert(sizeof(ST_DEPT_ITEM) == 76);
static_assert(offsetof(ST_DEPT_ITEM, name) == 8);

static_assert(sizeof(ST_ROLLCALL_ITEM) == 134);
static_assert(offsetof(ST_ROLLCALL_ITEM, name) == 4);
static_assert(offsetof(ST_ROLLCALL_ITEM, displayName) == 68);
static_assert(offsetof(ST_ROLLCALL_ITEM, kind) == 132);
static_assert(offsetof(ST_ROLLCALL_ITEM, present) == 133);

static_assert(sizeof(ST_CLIENT_ID) == 16);
