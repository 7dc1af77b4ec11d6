// A floor change as the conference side carries it out over a fake room: the own capture, the
// own data flag and the speaking flag in the main room and in a chat group, and the sources of
// the other participants only within the own group.
#include "support/RoomTestSupport.h"

#include "conference/XConfManager.h"

#include <gtest/gtest.h>

namespace {

using namespace RoomTest;
using ConfTest::kAlice;

struct FloorCase
{
    const char *name;
    uint32_t ownGroup;
    bool micOpen;
    bool self;
    uint8_t state;
    uint8_t secondState;
    QStringList present;
    QStringList absent;
};

class FloorStateTable : public RoomFixture, public ::testing::WithParamInterface<FloorCase>
{
};

TEST_P(FloorStateTable, ReachesTheRoom)
{
    const FloorCase c = GetParam();
    const auto own = m_conf->GetUserList();
    ASSERT_TRUE(own);
    own->groupId = c.ownGroup;
    m_ops.micOpen = c.micOpen;
    m_room.Events().OnUserVideoChanged(c.self ? m_self : kAlice, c.state, c.secondState, 1);
    for (const QString &call : c.present)
        EXPECT_TRUE(m_ops.calls.contains(call)) << c.name << ": " << qPrintable(call);
    for (const QString &call : c.absent)
        EXPECT_FALSE(m_ops.calls.contains(call)) << c.name << ": " << qPrintable(call);
    if (c.self && c.state == 2) {
        EXPECT_EQ(m_room.State().speaking, c.ownGroup == 0) << c.name;
    }
}

const QString kOn = QStringLiteral("transmission 1");
const QString kOff = QStringLiteral("transmission 0");
const QString kFlag = QStringLiteral("clear-data-flag");
const QString kAliceOpen = QStringLiteral("open-source %1").arg(kAlice);
const QString kAliceClose = QStringLiteral("close-source %1").arg(kAlice);

INSTANTIATE_TEST_SUITE_P(
    Cases, FloorStateTable,
    ::testing::Values(
        FloorCase{"main_room_grant", 0, false, true, 2, 0, {kOn, kFlag}, {}},
        FloorCase{"group_grant", 5, false, true, 2, 0, {kOn}, {kFlag}},
        FloorCase{"main_room_loss", 0, false, true, 0, 2, {kOff}, {kOn}},
        FloorCase{"main_room_loss_with_open_mic", 0, true, true, 0, 2, {}, {kOff}},
        FloorCase{"group_loss_with_open_mic", 5, true, true, 0, 2, {kOff}, {}},
        FloorCase{"main_room_speaker", 0, false, false, 2, 0, {kAliceOpen}, {}},
        FloorCase{"main_room_speaker_ends", 0, false, false, 0, 2, {kAliceClose}, {}},
        FloorCase{"speaker_of_another_group", 5, false, false, 2, 0, {},
                  {kAliceOpen, kAliceClose}}),
    [](const ::testing::TestParamInfo<FloorCase> &info) { return std::string(info.param.name); });

} // namespace
