#include "chat/ChatGroupRules.h"

#include <gtest/gtest.h>

namespace {

using ChatGroupRules::AddRefusal;

// The first group of the process is made by user 17, the second by user 5.
TEST(ChatGroupRules, IdsCarryCreatorAndCounter)
{
    EXPECT_EQ(ChatGroupRules::NewGroupId(17), 0x00118001u);
    EXPECT_EQ(ChatGroupRules::NewGroupId(5), 0x00058002u);
    EXPECT_EQ(ChatGroupRules::GroupId(5, 0xFFFF), 0x00057FFFu);
}

struct AddCase
{
    const char *name;
    bool selected;
    int members;
    int checked;
    AddRefusal expected;
};

class ChatGroupAdd : public ::testing::TestWithParam<AddCase>
{
};

TEST_P(ChatGroupAdd, Limits)
{
    const AddCase &c = GetParam();
    EXPECT_EQ(ChatGroupRules::CheckAdd(c.selected, c.members, c.checked), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatGroupAdd,
    ::testing::Values(AddCase{"noGroup", false, 2, 1, AddRefusal::NoGroup},
                      AddCase{"noCandidate", true, 2, 0, AddRefusal::NoCandidate},
                      AddCase{"oneAlone", true, 0, 1, AddRefusal::TooFew},
                      AddCase{"two", true, 0, 2, AddRefusal::None},
                      AddCase{"sixToTwo", true, 2, 6, AddRefusal::None},
                      AddCase{"sevenToTwo", true, 2, 7, AddRefusal::TooMany}),
    [](const auto &info) { return std::string(info.param.name); });

// Groups of two creators whose low bits are equal are two groups; members of one group and
// participants in none do not add groups.
TEST(ChatGroupRules, DistinctGroupsByWholeId)
{
    const auto groups = ChatGroupRules::DistinctGroups(
        {0x00118001u, 0x00058001u, 0x00118001u, 0u, 0x00058002u});
    EXPECT_EQ(groups.size(), 3u);
}

} // namespace
