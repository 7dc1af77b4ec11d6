/*
 * Feeds hand-built sample buffers to a NetQualityTable and checks the overall grade, the list of
 * weak streams and the stored history. Update takes raw bytes, one round at a time, and keeps
 * three values per stream, so a result can depend on the rounds before it. GetSorted then fills a
 * list of weak streams and, with the tip switch on, also advances the counters that IsAllStable
 * depends on. That switch is static and shared by the tables, so a test that turns it on has to
 * turn it off again.
 */
#include "conference/NetQualityTable.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Samples = std::vector<std::pair<uint16_t, uint32_t>>;

// Lays samples out as Update reads them: a 16-bit id followed by a 32-bit value, both
// little-endian and without padding. The offsets below assume that kSampleSize is 6. Sample 1, for
// example, has its id at byte 6 and its value at byte 8.
std::vector<uint8_t> Bytes(const Samples &samples)
{
    std::vector<uint8_t> bytes(samples.size() * NetQualityTable::kSampleSize);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        qToLittleEndian<uint16_t>(samples[i].first, bytes.data() + i * 6);
        qToLittleEndian<uint32_t>(samples[i].second, bytes.data() + i * 6 + 2);
    }
    return bytes;
}

std::vector<uint16_t> Ids(const std::vector<NetQualityTable::Entry> &entries)
{
    std::vector<uint16_t> ids;
    for (const auto &entry : entries)
        ids.push_back(entry.mediaId);
    return ids;
}

struct GradeCase
{
    const char *name;
    std::vector<Samples> rounds;        // fed one after another
    int grade;
    std::vector<uint16_t> weak;         // weakest first
};

// Grades run from 2 for good streams down to 0 for poor ones.
class NetQualityGradeTest : public ::testing::TestWithParam<GradeCase>
{
};

TEST_P(NetQualityGradeTest, GradesAndListsWeakStreams)
{
    NetQualityTable table;
    for (const Samples &round : GetParam().rounds) {
        const auto bytes = Bytes(round);
        table.Update(bytes.data(), bytes.size());
    }
    // The list starts with a dummy entry to show that GetSorted replaces what the caller passes
    // in. The "empty" case would otherwise end with one id instead of none.
    std::vector<NetQualityTable::Entry> weak{NetQualityTable::Entry{}};
    table.GetSorted(weak);
    EXPECT_EQ(table.GetGrade(), GetParam().grade);
    EXPECT_EQ(Ids(weak), GetParam().weak);
}

// A very low value is weak at once: 250 is listed in its first round although its average is still
// (250 + 1000 + 1000) / 3 = 750. The limits also depend on the number of streams: 400 alone is not
// weak at first, while six streams at 390 are, with an average of 796. A seventh stream at 390
// lowers the grade from 1 to 0.
INSTANTIATE_TEST_SUITE_P(
    Grades, NetQualityGradeTest,
    ::testing::Values(
        GradeCase{"empty", {}, 2, {}},
        // One stream: thresholds 300/500; the history of 1000, 1000 keeps 400 strong at first.
        GradeCase{"oneAt400First", {{{8, 400}}}, 1, {}},
        GradeCase{"oneAt400ThirdTime", {{{8, 400}}, {{8, 400}}, {{8, 400}}}, 1, {8}},
        GradeCase{"oneAt200", {{{8, 200}}}, 0, {8}},
        GradeCase{"oneAt250", {{{8, 250}}}, 1, {8}},
        GradeCase{"200And900", {{{8, 200}, {16, 900}}}, 1, {8}},
        GradeCase{"allGood", {{{8, 900}, {16, 800}, {24, 1000}}}, 2, {}},
        GradeCase{"twoPoor", {{{8, 100}, {16, 200}}}, 0, {8, 16}},
        GradeCase{"sevenStreamsAt390", {{{1, 390}, {2, 390}, {3, 390}, {4, 390}, {5, 390},
                                         {6, 390}, {7, 390}}},
                  0, {1, 2, 3, 4, 5, 6, 7}},
        GradeCase{"sixStreamsAt390", {{{1, 390}, {2, 390}, {3, 390}, {4, 390}, {5, 390},
                                       {6, 390}}},
                  1, {1, 2, 3, 4, 5, 6}},
        // 650 with a history of 1000, 1000 averages 883: not weak; after three rounds it is.
        GradeCase{"middleFallsWithItsHistory", {{{8, 650}, {16, 900}}, {{8, 650}, {16, 900}},
                                                {{8, 650}, {16, 900}}},
                  1, {8}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NetQualityTable, OrderPutsLowValuesFirstThenAverages)
{
    NetQualityTable table;
    auto bytes = Bytes({{8, 450}, {16, 300}, {24, 900}, {32, 600}, {40, 650}});
    table.Update(bytes.data(), bytes.size());
    // 600 and 650 with the new history average 866 and 883.
    bytes = Bytes({{8, 450}, {16, 300}, {24, 900}, {32, 600}, {40, 650}});
    table.Update(bytes.data(), bytes.size());
    // The last round lifts 32 to 900 and drops 40 to 500, so the two swap places by average. With
    // 700 stream 32 stays off the list, and 40 comes after 16 and 8, whose newest values are 300
    // and 450.
    bytes = Bytes({{8, 450}, {16, 300}, {24, 900}, {32, 900}, {40, 500}});
    table.Update(bytes.data(), bytes.size());
    // 32: (900 + 600 + 600) / 3 = 700; 40: (500 + 650 + 650) / 3 = 600; 24: 900.
    NetQualityTable::Entry a{1, 300}, b{2, 450};
    EXPECT_TRUE(NetQualityTable::Less(a, b));
    EXPECT_FALSE(NetQualityTable::Less(b, a));
    std::vector<NetQualityTable::Entry> weak;
    table.GetSorted(weak);
    EXPECT_EQ(Ids(weak), (std::vector<uint16_t>{16, 8, 40}));
}

TEST(NetQualityTable, MissingStreamsLeaveAndLengthZeroEmpties)
{
    NetQualityTable table;
    auto bytes = Bytes({{8, 900}, {16, 900}});
    table.Update(bytes.data(), bytes.size());
    // Stream 8 is absent from this round and so loses its entry, while 16 shifts its history: 800
    // is newest, 900 moves back and one starting value of 1000 remains.
    bytes = Bytes({{16, 800}});
    table.Update(bytes.data(), bytes.size());
    ASSERT_EQ(table.Entries().size(), 1u);
    EXPECT_EQ(table.Entries().at(16).newest, 800);
    EXPECT_EQ(table.Entries().at(16).previous, 900);
    EXPECT_EQ(table.Entries().at(16).oldest, 1000);
    table.Update(bytes.data(), 0);
    EXPECT_TRUE(table.Entries().empty());
}

TEST(NetQualityTable, ThirteenBytesTakeTwoSamples)
{
    NetQualityTable table;
    auto bytes = Bytes({{8, 900}, {16, 900}, {24, 900}});
    // 13 / 6 gives two whole samples; the odd byte is ignored and the third stream is not read.
    table.Update(bytes.data(), 13);
    EXPECT_EQ(table.Entries().size(), 2u);
}

TEST(NetQualityTable, WeakCountsOnlyWhileTheTipSwitchIsOn)
{
    NetQualityTable table;
    const auto bytes = Bytes({{8, 100}, {16, 900}});
    table.Update(bytes.data(), bytes.size());
    std::vector<NetQualityTable::Entry> weak;
    // Two calls with the switch off must leave no trace, or the count below would reach 4 instead
    // of 2.
    table.GetSorted(weak);
    table.GetSorted(weak);
    EXPECT_EQ(table.IsAllStable(), 1);
    EXPECT_EQ(table.Entries().at(8).weakCount, 0);

    NetQualityTable::SetNetTipOn(true);
    table.GetSorted(weak);
    EXPECT_EQ(table.IsAllStable(), 1);
    table.GetSorted(weak);
    // One weak result is tolerated; the second in a row with the switch on ends the stable state.
    EXPECT_EQ(table.IsAllStable(), 0);
    EXPECT_EQ(table.Entries().at(8).weakCount, 2);
    NetQualityTable::SetNetTipOn(false);
}

} // namespace
