/*
 * Checks both sides of chat addressing: which targets a participant is offered, and whether a
 * received line is shown and under which name. Both tables draw on the same few users, labels and
 * targets defined at file scope. Built lists are compared whole, so the order of entries counts,
 * and ListsOthers has to agree with them. The receiving cases bring their own target lists, so
 * they do not depend on Build. The constants are initialised from top to bottom and copy one
 * another, so a user must stay above the lists that use it.
 */
#include "chat/ChatTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using ChatTargets::Target;

// Copies two bytes per character without the terminator, 6 bytes for "Ann"; the zeroed struct
// supplies the end. The name must therefore be shorter than the field, as nothing checks its
// length.
ST_USER_ITEM_DEPT User(uint16_t id, const char16_t *name, uint8_t kind, uint8_t byte80 = 0)
{
    ST_USER_ITEM_DEPT user{};
    user.userId = id;
    std::memcpy(user.name, name, std::char_traits<char16_t>::length(name) * 2);
    user.kind = kind;
    user.byte80 = byte80;
    return user;
}

const ChatTargets::Labels kLabels{QStringLiteral("all"), QStringLiteral("chairs")};
const ST_USER_ITEM_DEPT kSelf = User(16, u"me", 1);
// Same id and name as kSelf, so any difference in the results comes from the kind alone.
const ST_USER_ITEM_DEPT kChairSelf = User(16, u"me", 0);
const ST_USER_ITEM_DEPT kAnn = User(24, u"Ann", 1);
// Kind 5 is what lets Bob's lines through in cases where Ann's, of kind 1, are dropped.
const ST_USER_ITEM_DEPT kBob = User(32, u"Bob", 5);
// Contains the participant's own entry, yet no expected list names "me": Build has to leave it
// out, also for kChairSelf, whose kind differs from the entry here.
const std::vector<ST_USER_ITEM_DEPT> kUsers{kSelf, kAnn, kBob};

// Ids 0 and 1 address everybody and the chairs, so no test user has them.
const Target kAll{QStringLiteral("all"), 0};
const Target kChairs{QStringLiteral("chairs"), 1};
const Target kAnnT{QStringLiteral("Ann"), 24};
const Target kBobT{QStringLiteral("Bob"), 32};

struct RightsCase
{
    const char *name;
    ST_USER_ITEM_DEPT self;
    bool mode2;
    // In the first number, 1 allows the named users and 2 allows everybody, so 3 allows both. The
    // second value, when false, removes the names again: {3, false, true} leaves only all and
    // chairs. A participant of kind 0 gets the full list regardless.
    ChatSwitches switches;
    std::vector<Target> expected;
};

class ChatTargetList : public ::testing::TestWithParam<RightsCase>
{
};

// The targets a participant may address under the chair's rights and the conference's switches;
// the first entry is selected. One who joins later is added exactly when the list names the
// others.
TEST_P(ChatTargetList, ByRights)
{
    const RightsCase &c = GetParam();
    const ChatTargets::List list = ChatTargets::Build(c.self, c.mode2, c.switches, kUsers, kLabels);
    EXPECT_EQ(list.entries, c.expected);
    EXPECT_EQ(list.selected, 0);
    // Ann can stand for all the others because each expected list holds both Ann and Bob or
    // neither.
    const bool namesOthers =
        std::find(c.expected.begin(), c.expected.end(), kAnnT) != c.expected.end();
    EXPECT_EQ(ChatTargets::ListsOthers(c.self, c.mode2, c.switches), namesOthers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatTargetList,
    ::testing::Values(
        RightsCase{"chairKindGetsAll", kChairSelf, false, {0, false, false},
                   {kAll, kChairs, kAnnT, kBobT}},
        RightsCase{"chairKindWithPrivateOff", kChairSelf, false, {2, true, true},
                   {kAll, kChairs, kAnnT, kBobT}},
        RightsCase{"everythingAllowed", kSelf, false, {3, true, true}, {kAll, kChairs, kAnnT, kBobT}},
        RightsCase{"role2BothAllowed", kSelf, true, {3, true, true}, {kAll, kChairs, kAnnT, kBobT}},
        RightsCase{"privateOnly", kSelf, false, {1, true, true}, {kChairs, kAnnT, kBobT}},
        RightsCase{"publicOnly", kSelf, false, {2, true, true}, {kAll, kChairs}},
        RightsCase{"confForbidsPrivate", kSelf, false, {3, false, true}, {kAll, kChairs}},
        RightsCase{"nothingAllowed", kSelf, false, {0, true, true}, {kChairs}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ReceiveCase
{
    const char *name;
    uint16_t to;
    // Null for a sender who is not a known participant.
    const ST_USER_ITEM_DEPT *sender;
    ST_USER_ITEM_DEPT self;
    std::vector<Target> list;
    bool deliver;
    const char *senderLabel;
};

// Kind 1 like Ann, so only byte80 can explain why Dan's line is delivered without a matching
// entry.
const ST_USER_ITEM_DEPT kTrusted80 = User(40, u"Dan", 1, 2);

class ChatReceive : public ::testing::TestWithParam<ReceiveCase>
{
};

// Whether a received line is shown: to everybody / to me / to the chairs / to another, from a
// trusted or untrusted sender, with or without a matching entry in the own target list.
TEST_P(ChatReceive, Matrix)
{
    const ReceiveCase &c = GetParam();
    // 48 belongs to none of the users, so an unknown sender cannot match an entry by accident.
    const uint16_t from = c.sender ? c.sender->userId : 48;
    const ChatTargets::Match match = ChatTargets::MatchReceived(c.to, from, c.self, c.sender,
                                                                c.list, kLabels);
    EXPECT_EQ(match.deliver, c.deliver);
    // The label matters only for a line that is shown; the refused cases leave it empty.
    if (c.deliver) {
        EXPECT_EQ(match.senderLabel, QString::fromUtf8(c.senderLabel));
    }
}

// A line to everybody needs the "all" entry and a line to me needs the sender's entry, unless the
// sender is trusted. Trust does not widen the address: Bob's line to the chairs stays hidden from
// a plain participant, and his line to 24 stays hidden from 16 even with Bob listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatReceive,
    ::testing::Values(
        ReceiveCase{"allListed", 0, &kAnn, kSelf, {kAll, kChairs}, true, "Ann"},
        ReceiveCase{"allUnlistedUntrusted", 0, &kAnn, kSelf, {kChairs, kAnnT}, false, ""},
        ReceiveCase{"allUnlistedTrustedKind", 0, &kBob, kSelf, {kChairs}, true, "Bob"},
        ReceiveCase{"allUnlistedTrusted80", 0, &kTrusted80, kSelf, {kChairs}, true, "Dan"},
        ReceiveCase{"meListed", 16, &kAnn, kSelf, {kChairs, kAnnT}, true, "Ann"},
        ReceiveCase{"meUnlistedUntrusted", 16, &kAnn, kSelf, {kAll, kChairs}, false, ""},
        ReceiveCase{"meUnlistedTrusted", 16, &kBob, kSelf, {kAll, kChairs}, true, "Bob"},
        ReceiveCase{"meFromStranger", 16, nullptr, kSelf, {kAll, kChairs}, false, ""},
        ReceiveCase{"chairsToPlain", 1, &kBob, kSelf, {kAll, kChairs}, false, ""},
        ReceiveCase{"chairsToChair", 1, &kAnn, kChairSelf, {kAll, kChairs, kAnnT}, true, "Ann"},
        ReceiveCase{"anotherListed", 24, &kBob, kSelf, {kAll, kChairs, kBobT}, false, ""},
        ReceiveCase{"anotherTrusted", 24, &kBob, kSelf, {kAll, kChairs}, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
