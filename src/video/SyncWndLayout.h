#pragma once

#include "interfaces/SubCommandCodes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The window-layout record: how the chair's client arranges its video area, sent to every
// client as sub-command 0x102 and kept by the room controller (current, received, sent ...).
// A wire format: packed, little-endian, 100 bytes.
#pragma pack(push, 1)
struct ST_SYNCWNDLAYOUT
{
    static constexpr int kVideoIds = 37;
    static constexpr int kBroadcastSlot = 36; // the media-play window's entry
    static constexpr uint16_t kNoValue = 0xFFFF;

    uint8_t winmode = 0;     // layout number (local numbering kept, wire numbering sent)
    uint8_t mainDisplay = 0; // 2 video area, 4 or 8 other displays
    uint8_t dataDisplay = 0; // 1 with productType 1, else 0
    uint8_t reserved3 = 0;
    uint32_t panelsHidden = 0; // the sender's side panels are hidden for full screen
    uint8_t reserved8 = 0;
    uint8_t productType = 0; // 0 video layout, 1 or 2 data display kinds
    uint8_t reserved10[2] = {};
    uint16_t layoutValue = 0;              // copied from a received record into the current one
    uint16_t wVideoUserID[kVideoIds] = {}; // media id per video window, 0 = empty
    uint16_t fullSizeId = 0;               // media id shown full-size, 0 = none
    uint8_t reserved90[6] = {};
    uint16_t noValue = kNoValue; // always 0xFFFF
    uint8_t reserved98[2] = {};

    bool operator==(const ST_SYNCWNDLAYOUT &other) const
    {
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }
    bool SameVideoIds(const ST_SYNCWNDLAYOUT &other) const
    {
        return std::memcmp(wVideoUserID, other.wVideoUserID, sizeof(wVideoUserID)) == 0;
    }
    // Takes over the other record's layout: its split, main display, data display and
    // full-screen kind; the windows' ids stay.
    void TakeModesOf(const ST_SYNCWNDLAYOUT &other)
    {
        winmode = other.winmode;
        mainDisplay = other.mainDisplay;
        dataDisplay = other.dataDisplay;
        productType = other.productType;
    }
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the record is sent as it lies");
static_assert(sizeof(ST_SYNCWNDLAYOUT) == 100);
static_assert(offsetof(ST_SYNCWNDLAYOUT, panelsHidden) == 4);
static_assert(offsetof(ST_SYNCWNDLAYOUT, productType) == 9);
static_assert(offsetof(ST_SYNCWNDLAYOUT, layoutValue) == 12);
static_assert(offsetof(ST_SYNCWNDLAYOUT, wVideoUserID) == 14);
static_assert(offsetof(ST_SYNCWNDLAYOUT, wVideoUserID) + 2 * ST_SYNCWNDLAYOUT::kBroadcastSlot ==
              86);
static_assert(offsetof(ST_SYNCWNDLAYOUT, fullSizeId) == 88);
static_assert(offsetof(ST_SYNCWNDLAYOUT, noValue) == 96);

// The sub-command that carries the record.
