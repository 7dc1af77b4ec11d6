#pragma once

#include "platform/WinTypes.h"

// What the paired confirmation boxes (kinds 7 and 8) need of the conference-room controller:
// two companion slots where each box records its window, and the state that makes the
// question moot. The room controller implements it and registers itself with CDlgPopMsg.
class IPopMsgRoom
{
public:
    virtual ~IPopMsgRoom() = default;

    virtual HWND GetPopMsgCompanion(int slot) const = 0;
    virtual void SetPopMsgCompanion(int slot, HWND window) = 0;
    virtual BYTE GetStateByte() const = 0;
    virtual BYTE GetSecondStateByte() const = 0;
    virtual BYTE GetViewStateByte() const = 0;
    // index 0 or 1: the two values the second box watches.
    virtual int GetWatchedValue(int index) const = 0;
};

// Whether a box of kind 7 or 8 cancels itself now.
inline bool PopMsgQuestionMoot(unsigned kind, const IPopMsgRoom &room)
{
    if (kind == 7)
        return room.GetStateByte() == 0 || room.GetSecondStateByte() == 1
            || room.GetViewStateByte() != 0;
    if (kind == 8)
        return room.GetWatchedValue(0) != 0 || room.GetWatchedValue(1) != 0
            || room.GetViewStateByte() != 0;
    return false;
}
