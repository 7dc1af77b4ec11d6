#pragma once

#include <cstdint>

class QKeyEvent;

// The room window's own key handling (it takes the place of a system-wide keyboard hook): which
// keys the room swallows before its controls see them, and what the Escape key asks for.
namespace RoomKeyFilter {

// Windows virtual-key codes the room reacts to.
enum Vk : uint32_t {
    VkReturn = 0x0D,
    VkControl = 0x11,
    VkMenu = 0x12, // Alt
    VkEscape = 0x1B,
    VkSpace = 0x20,
    VkPrior = 0x21, // Page Up
    VkNext = 0x22,  // Page Down
    VkLeft = 0x25,
    VkRight = 0x27,
    VkF2 = 0x71,
    VkScroll = 0x91,
};

enum class KeyMessage { KeyDown, KeyUp, SysKeyDown, SysKeyUp };

struct Decision
{
    bool swallow = false;
    bool escape = false; // run the Escape action (end a full video or full screen)
};

// The filter for one key message; ctrlHeld: a Control key is down.
Decision Filter(KeyMessage message, uint32_t vk, bool ctrlHeld);

// The virtual-key code of a Qt key event; 0 for keys the room has no code for.
uint32_t VirtualKey(const QKeyEvent &event);

} // namespace RoomKeyFilter
