/*
 * Exercises a list of 16-bit ids, each entry with a flag, that keeps ids in the order they were
 * added or last touched. Three parameterised suites fill a list from a table row, make the call
 * under test and compare the ids that result. The plain tests cover flags, clearing and ids added
 * twice. Each test builds a list of its own, so nothing carries over from one to the next.
 */
#include "foundation/OrderedIdList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::uint16_t>;

void Fill(COrderedIdList &list, const Ids &ids)
{
    for (auto id : ids)
        list.Add(id);
}

TEST(COrderedIdList, StartsEmpty)
{
    COrderedIdList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Tail().has_value());
    EXPECT_FALSE(list.Find(1).has_value());
}

struct TouchCase
{
    const char *name;
    Ids initial;
    std::uint16_t touched;
    Ids expected;
};

// GoogleTest finds this overload by argument-dependent lookup and names the case in a failure
// message; without it the raw bytes of the struct would be printed.
void PrintTo(const TouchCase &value, std::ostream *os)
{
    *os << value.name;
}

class COrderedIdListTouch : public ::testing::TestWithParam<TouchCase>
{
};

TEST_P(COrderedIdListTouch, MovesToTheTail)
{
    COrderedIdList list;
    Fill(list, GetParam().initial);
    list.Touch(GetParam().touched);
    EXPECT_EQ(list.Ids(), GetParam().expected);
    // The count must agree with the ids: touching the absent 9 in {1, 2, 3} makes it 4, while
    // touching an id already there leaves it at 3.
    EXPECT_EQ(list.Count(), int(GetParam().expected.size()));
    ASSERT_TRUE(list.Tail().has_value());
    EXPECT_EQ(list.Tail()->id, GetParam().touched);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, COrderedIdListTouch,
    ::testing::Values(TouchCase{"Head", {1, 2, 3}, 1, {2, 3, 1}},
                      TouchCase{"Middle", {1, 2, 3}, 2, {1, 3, 2}},
                      TouchCase{"AlreadyTail", {1, 2, 3}, 3, {1, 2, 3}},
                      TouchCase{"Absent", {1, 2, 3}, 9, {1, 2, 3, 9}},
                      TouchCase{"EmptyList", {}, 4, {4}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(COrderedIdList, TouchKeepsTheFlag)
{
    COrderedIdList list;
    Fill(list, {1, 2});
    list.SetFlag(1, 5);
    list.Touch(1);
    // The flag moves along with the entry. Removing the id and adding it afresh would leave 0
    // here.
    EXPECT_EQ(list.Tail()->flag, 5);
}

struct RemoveCase
{
    const char *name;
    Ids initial;
    std::uint16_t removed;
    // Number of entries removed, 0 for an absent id. It stays 1 for an id held twice: {4, 5, 4}
    // without its first 4 is {5, 4}.
    int result;
    Ids expected;
};

void PrintTo(const RemoveCase &value, std::ostream *os)
{
    *os << value.name;
}

class COrderedIdListRemove : public ::testing::TestWithParam<RemoveCase>
{
};

TEST_P(COrderedIdListRemove, Unlinks)
{
    COrderedIdList list;
    Fill(list, GetParam().initial);
    EXPECT_EQ(list.Remove(GetParam().removed), GetParam().result);
    EXPECT_EQ(list.Ids(), GetParam().expected);
    EXPECT_EQ(list.Count(), int(GetParam().expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, COrderedIdListRemove,
    ::testing::Values(RemoveCase{"HeadMakesNextTheHead", {4, 5, 6}, 4, 1, {5, 6}},
                      RemoveCase{"Tail", {4, 5, 6}, 6, 1, {4, 5}},
                      RemoveCase{"Middle", {4, 5, 6}, 5, 1, {4, 6}},
                      RemoveCase{"Only", {4}, 4, 1, {}},
                      RemoveCase{"Absent", {4, 5}, 9, 0, {4, 5}},
                      RemoveCase{"FromEmpty", {}, 1, 0, {}},
                      RemoveCase{"FirstOfDuplicates", {4, 5, 4}, 4, 1, {5, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

struct TakeCase
{
    const char *name;
    Ids initial;
    // Ids that get flag 1 before the call and so must be passed over.
    Ids flagged;
    // Zero-based position in the whole list, flagged entries included. With {5, 6, 7, 8}, 5
    // flagged and start 1, taking begins at 6, not at 7.
    int start;
    // Limit on the ids taken; skipped entries do not use it up. From {5, 6, 7, 8} with 7 flagged,
    // start 1 and max 2 give 6 and 8.
    int max;
    Ids expected;
};

void PrintTo(const TakeCase &value, std::ostream *os)
{
    *os << value.name;
}

class COrderedIdListTake : public ::testing::TestWithParam<TakeCase>
{
};

TEST_P(COrderedIdListTake, TakesUnflaggedFromStart)
{
    COrderedIdList list;
    Fill(list, GetParam().initial);
    for (auto id : GetParam().flagged)
        list.SetFlag(id, 1);
    Ids taken{99}; // appended to, never cleared
    const int n = list.TakeUnflagged(taken, GetParam().start, GetParam().max);
    // The result counts just the ids appended by this call, so the 99 already in the vector is
    // left out.
    EXPECT_EQ(n, int(GetParam().expected.size()));
    Ids expected{99};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(taken, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, COrderedIdListTake,
    ::testing::Values(TakeCase{"SkipsFlaggedAndStopsAtMax", {5, 6, 7, 8}, {7}, 1, 2, {6, 8}},
                      TakeCase{"FlaggedCountForPosition", {5, 6, 7, 8}, {5}, 1, 9, {6, 7, 8}},
                      TakeCase{"MaxReached", {5, 6, 7, 8}, {}, 0, 2, {5, 6}},
                      TakeCase{"MaxZero", {5, 6, 7, 8}, {}, 0, 0, {}},
                      TakeCase{"StartPastEnd", {5, 6}, {}, 2, 5, {}},
                      TakeCase{"AllFlagged", {5, 6}, {5, 6}, 0, 5, {}},
                      TakeCase{"Empty", {}, {}, 0, 5, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(COrderedIdList, SetFlagAndFind)
{
    COrderedIdList list;
    Fill(list, {1, 2});
    EXPECT_EQ(list.Find(2)->flag, 0);
    list.SetFlag(2, 3);
    EXPECT_EQ(list.Find(2)->flag, 3);
    list.SetFlag(9, 3); // absent: nothing
    EXPECT_EQ(list.Ids(), (Ids{1, 2}));
    EXPECT_FALSE(list.Find(9).has_value());
}

TEST(COrderedIdList, AddAppendsAndClearEmpties)
{
    COrderedIdList list;
    EXPECT_EQ(list.Add(3), 1);
    // A repeated id is accepted like a new one and gets a second entry, hence the count of 2.
    EXPECT_EQ(list.Add(3), 1);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Tail().has_value());
    EXPECT_FALSE(list.Find(3).has_value());
    EXPECT_EQ(list.Remove(3), 0);
    // A cleared list can be filled again, and nothing of the old entries shows.
    list.Add(4);
    EXPECT_EQ(list.Ids(), (Ids{4}));
}

// An id added twice has two entries; every look-up by id means the first of them in list
// order, also after the first one moved to the tail.
TEST(COrderedIdList, DuplicatesFollowListOrder)
{
    COrderedIdList list;
    Fill(list, {4, 5, 4});
    list.SetFlag(4, 7);                 // the first 4
    list.Touch(4);                      // moves it behind the second
    EXPECT_EQ(list.Ids(), (Ids{5, 4, 4}));
    EXPECT_EQ(list.Find(4)->flag, 0);
    // In list order the entries are now 5 with flag 0, 4 with flag 0 and 4 with flag 7.
    EXPECT_EQ(list.Tail()->flag, 7);

    list.SetFlag(4, 2);                 // now the one in the middle
    EXPECT_EQ(list.Remove(4), 1);
    EXPECT_EQ(list.Ids(), (Ids{5, 4}));
    // The 4 with flag 2 came first and was removed, so the one with flag 7 is left.
    EXPECT_EQ(list.Find(4)->flag, 7);
    EXPECT_EQ(list.Remove(4), 1);
    EXPECT_EQ(list.Remove(4), 0);
    EXPECT_FALSE(list.Find(4).has_value());
    list.Touch(4);                      // absent again: appended afresh
    EXPECT_EQ(list.Ids(), (Ids{5, 4}));
    // Flag 0 shows a new entry: neither the 7 nor the 2 of the removed ones comes back.
    EXPECT_EQ(list.Find(4)->flag, 0);
}

} // namespace
