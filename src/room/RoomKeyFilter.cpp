/*
 * Decides from a key message and its Windows virtual-key code whether the room swallows the key,
 * and translates Qt key events into those codes. Filter keeps no state: its tests run in order and
 * the first that matches decides, so their order is part of the rule.
 */
#include "room/RoomKeyFilter.h"

#include <QKeyEvent>

namespace RoomKeyFilter {

Decision Filter(KeyMessage message, uint32_t vk, bool ctrlHeld)
{
    Decision d;
    if ((message == KeyMessage::SysKeyDown || message == KeyMessage::SysKeyUp) && vk == VkMenu) {
        d.swallow = true;
        return d;
    }
    // From here on only presses count: the KeyUp of Return passes although its KeyDown is
    // swallowed.
    if (message != KeyMessage::KeyDown && message != KeyMessage::SysKeyDown)
        return d;
    if (vk == VkEscape) {
        d.swallow = true;
        d.escape = true;
        return d;
    }
    // A SysKeyDown other than Alt or Escape passes even while Control is held.
    if (message != KeyMessage::KeyDown)
        return d;
    if (vk == VkReturn || vk == VkSpace)
        d.swallow = true;
    else if (ctrlHeld && vk != VkScroll)
        d.swallow = true;
    return d;
}

uint32_t VirtualKey(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return uint32_t('0' + (key - Qt::Key_0));
    // The function keys are consecutive in both numberings: F2 gives 0x70 + 1 = 0x71, which is
    // VkF2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return uint32_t(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Control: return VkControl;
    case Qt::Key_Alt: return VkMenu;
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Space: return VkSpace;
    case Qt::Key_PageUp: return VkPrior;
    case Qt::Key_PageDown: return VkNext;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_ScrollLock: return VkScroll;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Insert: return 0x2D;
    // 0 equals none of the codes Filter tests, so with it only the Control rule can swallow the
    // key.
    default: return 0;
    }
}

} // namespace RoomKeyFilter
