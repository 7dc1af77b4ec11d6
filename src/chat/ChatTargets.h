#pragma once

#include "chat/IChatHost.h"

#include <QString>

#include <cstdint>
#include <vector>

// The chat's targets: 0 everybody, 1 the chair group, any other id one participant.
namespace ChatTargets {

constexpr uint16_t kEverybody = 0;
constexpr uint16_t kChairGroup = 1;

struct Target
{
    QString label;
    uint16_t id = 0;
    bool operator==(const Target &) const = default;
};

struct List
{
    std::vector<Target> entries;
    int selected = -1;
};

struct Labels
{
    QString everybody;
    QString chairGroup;
};

// Kinds 0 and 5 are the chair kinds.
bool IsChairKind(uint8_t kind);
// A sender is trusted when he is of a chair kind or his byte 80 is 2.
bool IsTrusted(const ST_USER_ITEM_DEPT &user);
QString DisplayName(const ST_USER_ITEM_DEPT &user);

// The target list for the own user under the switches: the full list for a chair kind or (role
// byte 2 with both kinds allowed); else the chair group, the others when private chat is
// allowed and everybody when public chat is.
List Build(const ST_USER_ITEM_DEPT &self, bool mode2, const ChatSwitches &switches,
           const std::vector<ST_USER_ITEM_DEPT> &users, const Labels &labels);

// Whether the list under those switches names the other participants one by one (so that one
// who joins later is added to it).
bool ListsOthers(const ST_USER_ITEM_DEPT &self, bool mode2, const ChatSwitches &switches);

// Whether a received line is shown, and the labels of its sender and target.
struct Match
{
    bool deliver = false;
    QString senderLabel;
    QString targetLabel;
};

// sender: the sender's record, null when he is not in the conference.
Match MatchReceived(uint16_t to, uint16_t from, const ST_USER_ITEM_DEPT &self,
                    const ST_USER_ITEM_DEPT *sender, const std::vector<Target> &entries,
                    const Labels &labels);

} // namespace ChatTargets
