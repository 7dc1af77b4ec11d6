/*
 * Unpacks a remote-control payload and turns its message into a key, wheel or pointer action on
 * the shared screen. Both functions only compute; carrying out the action is left to the caller.
 */
#include "ScreenControlAction.h"

#include "VirtualKeys.h"

#include <algorithm>
#include <cstring>

bool ReadScreenControl(const QByteArray &data, std::uint16_t &sharer,
                       ScreenControlMessage &message)
{
    // Two id bytes and the 12-byte message make 14.
    if (data.size() != qsizetype(2 + sizeof(ScreenControlMessage)))
        return false;
    // Low byte first: 0x34, 0x12 gives 0x1234. The unsigned casts keep bytes above 0x7F from being
    // sign-extended.
    sharer = std::uint16_t(std::uint8_t(data[0]) | std::uint8_t(data[1]) << 8);
    // Copied rather than cast, as the bytes at offset 2 need not be aligned for the struct.
    std::memcpy(&message, data.constData() + 2, sizeof(message));
    return true;
}

ScreenControlAction ScreenControlActionFor(const ScreenControlMessage &message,
                                           const QRect &area, const QSize &picture)
{
    using namespace ScreenControl;
    ScreenControlAction action;
    if (area.isEmpty() || picture.isEmpty())
        return action;
    if (message.kind == kKindKeyboard) {
        if (message.message != kKeyDown && message.message != kKeyUp)
            return action;
        action.keysym = KeysymForVirtualKey(std::uint32_t(message.first));
        if (action.keysym) {
            action.kind = ScreenControlAction::Key;
            action.down = message.message == kKeyDown;
        }
        return action;
    }
    if (message.kind != kKindMouse)
        return action;
    // Handled before the scaling, because here `first` is a direction and not a coordinate.
    if (message.message == kWheel) {
        action.kind = ScreenControlAction::Wheel;
        action.button = message.first ? 4 : 5;
        return action;
    }
    // With an area at x 100, 1920 wide, and a picture 1280 wide, 640 maps to 100 + 640 * 1920 /
    // 1280 = 1060. The last column, 1279, maps to 2018, still inside the area. The 64-bit product
    // cannot overflow.
    const std::int64_t px = std::clamp<std::int64_t>(message.first, 0, picture.width() - 1);
    const std::int64_t py = std::clamp<std::int64_t>(message.second, 0, picture.height() - 1);
    action.kind = ScreenControlAction::Pointer;
    action.point = QPoint(area.x() + int(px * area.width() / picture.width()),
                          area.y() + int(py * area.height() / picture.height()));
    switch (message.message) {
    case kLeftDown:
    case kLeftUp:
    case kLeftDouble:
        action.button = 1;
        break;
    case kRightDown:
    case kRightUp:
    case kRightDouble:
        action.button = 3;
        break;
    // Other messages only move the pointer: button stays 0, which makes `down` meaningless.
    default:
        break;
    }
    // A double click is the press that makes it; its release follows as an up message.
    action.down = message.message != kLeftUp && message.message != kRightUp;
    return action;
}
