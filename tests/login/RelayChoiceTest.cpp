/*
 * Checks how a relay is chosen from the delay and loss texts of table rows. Best returns the index
 * of the row with the lowest loss and, among equals, the lowest delay; without rows it returns -1.
 * ReadLoss and ReadDelay turn the cell texts into numbers.
 */
#include "login/RelayChoice.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<RelayChoice::Row>;

RelayChoice::Row R(const char *delay, const char *loss)
{
    return {QString::fromUtf8(delay), QString::fromUtf8(loss)};
}

struct ChoiceCase
{
    const char *name;
    Rows rows;
    int best;
};

class RelayChoiceBest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(RelayChoiceBest, PicksLowestLossThenDelay)
{
    EXPECT_EQ(RelayChoice::Best(GetParam().rows), GetParam().best);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RelayChoiceBest,
    ::testing::Values(
        ChoiceCase{"empty", {}, -1},
        ChoiceCase{"fastest", {R("40 ms", "0%"), R("12 ms", "0%"), R("30 ms", "0%")}, 1},
        ChoiceCase{"unreachable left out",
                   {R("Unreachable", "100%"), R("80 ms", "0%"), R("Unreachable", "100%")}, 1},
        ChoiceCase{"equal loss and delay: the earlier row", {R("20 ms", "0%"), R("20 ms", "0%")}, 0},
        ChoiceCase{"lower loss beats lower delay", {R("5 ms", "10%"), R("50 ms", "0%")}, 1},
        // Once a lower loss won, the rows after it compete on its delay, not on the delay of
        // the row it beat.
        ChoiceCase{"faster row after a lower loss",
                   {R("5 ms", "10%"), R("50 ms", "0%"), R("20 ms", "0%")}, 2},
        ChoiceCase{"all unreachable: the first row",
                   {R("Unreachable", "100%"), R("Unreachable", "100%")}, 0}),
    [](const auto &info) {
        std::string name = info.param.name;
        // GoogleTest names may hold only letters, digits and underscores, so "all unreachable: the
        // first row" becomes "all_unreachable__the_first_row". Names that differ only in other
        // characters would collide.
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(RelayChoice, ReadsTheCellTexts)
{
    EXPECT_EQ(RelayChoice::ReadLoss(QStringLiteral("37%")), 37);
    EXPECT_EQ(RelayChoice::ReadDelay(QStringLiteral("125 ms")), 125);
    // Text without a number reads as 0, which would be the best delay of all. An unreachable row
    // therefore loses by its 100% loss, not by its delay.
    EXPECT_EQ(RelayChoice::ReadDelay(QStringLiteral("Unreachable")), 0);
    EXPECT_EQ(RelayChoice::ReadLoss(QStringLiteral("x")), 0);
}

} // namespace
