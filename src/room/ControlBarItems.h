#pragma once

#include <cstdint>
#include <vector>

// The items of the control bar's more panel and their enabling, from the own user's role and
// the conference's state, without the panel.
namespace ControlBarItems {

struct RoleState
{
    bool chairKind = false;     // the own kind is 0 or 5
    bool chair = false;         // the own role is the chair's
    bool serverRecord = false;  // the recording item records on the server
    bool confStarted = false;   // the conference state is not 0
    bool recording = false;     // a recording runs
    bool h323 = false;          // the conference offers H.323 dialling
    bool confLocked = false;    // the conference's flag byte (its lock) is set
};

struct Item
{
    uint32_t id;
    unsigned textId;
    bool enabled;
};

// The recording item (32783): its text and whether it may be pressed.
Item RecordItem(const RoleState &state);
// All items in the panel's order.
std::vector<Item> Items(const RoleState &state);
// The panel's height for n items, unscaled.
inline int PanelHeight(int count) { return (count - 1) * 38 + 45; }

} // namespace ControlBarItems
