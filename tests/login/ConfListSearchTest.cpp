/*
 * Checks which conferences a search text matches, by id or by part of the name, and how the list's
 * scroll position is kept in range.
 */
#include "login/ConfListSearch.h"

#include <gtest/gtest.h>

namespace {

struct SearchCase
{
    const char *name;
    QString text;
    uint32_t id;
    QString confName;
    bool matches;
};

class ConfListSearchTest : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(ConfListSearchTest, Matches)
{
    const SearchCase &c = GetParam();
    EXPECT_EQ(CConfListSearch(c.text).Matches(c.id, c.confName), c.matches);
}

// Digits may match the id or the name: "12" finds id 12 as well as "Room 12". "1a" must not be
// read as id 1, and 99999999999 is too large for a uint32_t and must match no id.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfListSearchTest,
    ::testing::Values(
        SearchCase{"idByDigits", "10001", 10001, "Open", true},
        SearchCase{"idWithSpaces", " 10001 ", 10001, "Open", true},
        SearchCase{"twoDigitsById", "12", 12, "Weekly", true},
        SearchCase{"twoDigitsInName", "12", 10001, "Room 12", true},
        SearchCase{"twoDigitsNeither", "12", 10001, "Room 3", false},
        SearchCase{"nameCaseless", "wEeK", 10001, "Weekly meeting", true},
        SearchCase{"letterNeverById", "1a", 1, "Room", false},
        SearchCase{"chinese", "例会", 7, "部门例会", true},
        SearchCase{"hugeNumber", "99999999999", 10001, "Open", false},
        SearchCase{"empty", "", 5, "Any", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConfListGeometry, ScrollsOnlyWhenRowsOverflow)
{
    using namespace ConfListGeometry;
    EXPECT_FALSE(NeedsScroll(5, 5 * kRowHeight));
    EXPECT_TRUE(NeedsScroll(6, 5 * kRowHeight));
    EXPECT_EQ(ClampPosition(-10, 6), 0);
    // The furthest position puts the last row at the top: six rows give five row heights. Without
    // rows the result is 0, not a negative height.
    EXPECT_EQ(ClampPosition(10000, 6), 5 * kRowHeight);
    EXPECT_EQ(ClampPosition(10, 0), 0);
}

} // namespace
