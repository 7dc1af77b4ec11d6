#pragma once

#include <cstddef>
#include <cstdint>

// The remote-control message a viewer sends to the sharer of the screen it controls: 12 bytes,
// little-endian, no padding. Coordinates are pixels of the picture the viewer received.
#pragma pack(push, 1)
struct ScreenControlMessage
{
    std::uint8_t type = 2;          // 2: remote-control input
    std::uint8_t kind = 0;          // 2 mouse, 1 keyboard
    std::uint16_t message = 0;      // the window-message number (below)
    std::int32_t first = 0;         // mouse x; wheel 1 up / 0 down; keyboard virtual key
    std::int32_t second = 0;        // mouse y; else the y of the message before
};
#pragma pack(pop)
static_assert(sizeof(ScreenControlMessage) == 12);
static_assert(offsetof(ScreenControlMessage, kind) == 1);
static_assert(offsetof(ScreenControlMessage, message) == 2);
static_assert(offsetof(ScreenControlMessage, first) == 4);
static_assert(offsetof(ScreenControlMessage, second) == 8);

namespace ScreenControl {
inline constexpr std::uint8_t kTypeInput = 2;
inline constexpr std::uint8_t kKindMouse = 2;
inline constexpr std::uint8_t kKindKeyboard = 1;
inline constexpr std::uint16_t kMouseMove = 0x0200;
inline constexpr std::uint16_t kLeftDown = 0x0201;
inline constexpr std::uint16_t kLeftUp = 0x0202;
inline constexpr std::uint16_t kLeftDouble = 0x0203;
inline constexpr std::uint16_t kRightDown = 0x0204;
inline constexpr std::uint16_t kRightUp = 0x0205;
inline constexpr std::uint16_t kRightDouble = 0x0206;
inline constexpr std::uint16_t kWheel = 0x020A;
inline constexpr std::uint16_t kKeyDown = 0x0100;
inline constexpr std::uint16_t kKeyUp = 0x0101;
} // namespace ScreenControl
