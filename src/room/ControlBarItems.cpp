/*
 * Turns the user's role and the conference's state into the panel's list of items, without
 * touching a widget. Items builds the list afresh on each call and takes the recording entry from
 * RecordItem.
 */
#include "room/ControlBarItems.h"

namespace ControlBarItems {

namespace Text {
constexpr unsigned ApplyAdmin = 9409;
constexpr unsigned GiveUpAdmin = 9412;
constexpr unsigned Bulletin = 9415;
constexpr unsigned ConfSettings = 9418;
constexpr unsigned RollCall = 9421;
constexpr unsigned Dissolve = 9424;
constexpr unsigned ServerRecord = 9427;
constexpr unsigned H323 = 9430;
constexpr unsigned ChatGroups = 9433;
constexpr unsigned CallIn = 7300;
constexpr unsigned StopRecord = 7924;
constexpr unsigned LocalRecord = 9700;
constexpr unsigned StopAllSpeak = 9703;
} // namespace Text

Item RecordItem(const RoleState &s)
{
    // A chair kind may press it in any state. Others need recording off the server, and either a
    // started conference or a running recording, so that they can still stop one.
    bool enabled = true;
    if (!s.chairKind)
        enabled = !s.serverRecord && (s.confStarted || s.recording);
    const unsigned text = s.recording ? Text::StopRecord
                                      : (s.serverRecord ? Text::ServerRecord : Text::LocalRecord);
    return {32783, text, enabled};
}

std::vector<Item> Items(const RoleState &s)
{
    const bool own = s.chairKind; // the conference's own commands are the chair kinds'
    std::vector<Item> items;
    items.push_back(s.chairKind ? Item{32774, Text::GiveUpAdmin, true}
                                : Item{32772, Text::ApplyAdmin, true});
    items.push_back(RecordItem(s));
    items.push_back({32779, Text::Bulletin, own});
    items.push_back({32781, Text::RollCall, own});
    items.push_back({32780, Text::ConfSettings, own});
    // The chair role is enough here, whereas the items tied to `own` need the chair kind.
    items.push_back({32791, Text::StopAllSpeak, s.chairKind || s.chair});
    // Left out rather than disabled, so the list has 9 items instead of 10.
    if (s.h323)
        items.push_back({32789, Text::H323, own});
    items.push_back({32790, Text::ChatGroups, own});
    items.push_back({32869, Text::CallIn, own});
    items.push_back({32782, Text::Dissolve, own});
    return items;
}

} // namespace ControlBarItems
