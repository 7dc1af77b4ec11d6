#pragma once

#include "ui/PopMsgRoom.h"

// The room controller as the paired question boxes (kinds 7 and 8) see it, with the values
// set by hand.
class FakePopMsgRoom : public IPopMsgRoom
{
public:
    HWND GetPopMsgCompanion(int slot) const override { return companions[slot]; }
    void SetPopMsgCompanion(int slot, HWND window) override { companions[slot] = window; }
    BYTE GetStateByte() const override { return state; }
    BYTE GetSecondStateByte() const override { return second; }
    BYTE GetViewStateByte() const override { return view; }
    int GetWatchedValue(int index) const override { return watched[index]; }

    HWND companions[2] = {};
    BYTE state = 1;
    BYTE second = 0;
    BYTE view = 0;
    int watched[2] = {0, 0};
};
