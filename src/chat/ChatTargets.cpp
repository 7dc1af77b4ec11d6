/*
 * Works out whom the own user may address in chat and whether a received line is shown to him.
 * Build turns the chat switches and the participants into the entries of the target list;
 * MatchReceived later checks an incoming line against such entries, so what the list offers also
 * decides what gets through, with an exception for trusted senders. No state is kept between
 * calls.
 */
#include "chat/ChatTargets.h"

#include "interfaces/RecordText.h"

namespace ChatTargets {

bool IsChairKind(uint8_t kind)
{
    return kind == 0 || kind == 5;
}

bool IsTrusted(const ST_USER_ITEM_DEPT &user)
{
    return IsChairKind(user.kind) || user.byte80 == 2;
}

QString DisplayName(const ST_USER_ITEM_DEPT &user)
{
    return RecordText::Wide(user.name);
}

namespace {

void AddOthers(List &list, const ST_USER_ITEM_DEPT &self, const std::vector<ST_USER_ITEM_DEPT> &users)
{
    for (const ST_USER_ITEM_DEPT &user : users) {
        if (user.userId != self.userId)
            list.entries.push_back({DisplayName(user), user.userId});
    }
}

bool PrivateAllowed(const ChatSwitches &switches)
{
    return (switches.rights & 1) && switches.confPrivate;
}

bool PublicAllowed(const ChatSwitches &switches)
{
    return (switches.rights & 2) && switches.confPublic;
}

bool FullList(const ST_USER_ITEM_DEPT &self, bool mode2, const ChatSwitches &switches)
{
    // A chair kind gets the full list whatever the switches say.
    return IsChairKind(self.kind) || (mode2 && PrivateAllowed(switches) && PublicAllowed(switches));
}

} // namespace

bool ListsOthers(const ST_USER_ITEM_DEPT &self, bool mode2, const ChatSwitches &switches)
{
    return FullList(self, mode2, switches) || PrivateAllowed(switches);
}

List Build(const ST_USER_ITEM_DEPT &self, bool mode2, const ChatSwitches &switches,
           const std::vector<ST_USER_ITEM_DEPT> &users, const Labels &labels)
{
    List list;
    const bool privateAllowed = PrivateAllowed(switches);
    const bool publicAllowed = PublicAllowed(switches);
    if (FullList(self, mode2, switches)) {
        AddOthers(list, self, users);
        // Everybody lands in row 0 and the chair group in row 1, ahead of the participants.
        list.entries.insert(list.entries.begin(), {labels.everybody, kEverybody});
        list.entries.insert(list.entries.begin() + 1, {labels.chairGroup, kChairGroup});
        list.selected = 0;
        return list;
    }
    if (privateAllowed)
        AddOthers(list, self, users);
    list.entries.insert(list.entries.begin(), {labels.chairGroup, kChairGroup});
    // Row 0 stays selected: the chair group, or everybody when public chat puts it in front.
    list.selected = 0;
    if (publicAllowed)
        list.entries.insert(list.entries.begin(), {labels.everybody, kEverybody});
    return list;
}

Match MatchReceived(uint16_t to, uint16_t from, const ST_USER_ITEM_DEPT &self,
                    const ST_USER_ITEM_DEPT *sender, const std::vector<Target> &entries,
                    const Labels &labels)
{
    Match match;
    // A line needs two points: one for being addressed to this user, one for a matching list
    // entry. With to 0, the everybody label gives the first and an entry with id 0 the second.
    int count = 0;
    if (to == kChairGroup && IsChairKind(self.kind)) {
        match.targetLabel = labels.chairGroup;
        ++count;
    } else if (to == kEverybody) {
        match.targetLabel = labels.everybody;
        ++count;
    } else if (to == self.userId) {
        match.targetLabel = DisplayName(self);
        ++count;
    }
    const bool trusted = sender && IsTrusted(*sender);
    if (sender)
        match.senderLabel = DisplayName(*sender);
    for (const Target &entry : entries) {
        // Stopping at two keeps duplicate entries from pushing the count past the exact test
        // below.
        if (count >= 2)
            break;
        if (to == kEverybody || to == kChairGroup) {
            if (entry.id == to)
                ++count;
        } else if (entry.id == from) {
            ++count;
            match.senderLabel = entry.label;
        }
    }
    // Trust replaces the missing list entry, but not for lines to the chair group.
    if (count == 1 && trusted && (to == kEverybody || to == self.userId))
        count = 2;
    match.deliver = count == 2;
    return match;
}

} // namespace ChatTargets
