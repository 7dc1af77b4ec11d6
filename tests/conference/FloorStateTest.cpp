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
// The video windows showing her mark whether she has the floor, in any group.
const QString kAliceMarked = QStringLiteral("speaking-mark %1 1").arg(kAlice);
const QString kAliceUnmarked = QStringLiteral("speaking-mark %1 0").arg(kAlice);

INSTANTIATE_TEST_SUITE_P(
    Cases, FloorStateTable,
    ::testing::Values(
        FloorCase{"main_room_grant", 0, false, true, 2, 0, {kOn, kFlag}, {}},
        FloorCase{"group_grant", 5, false, true, 2, 0, {kOn}, {kFlag}},
        FloorCase{"main_room_loss", 0, false, true, 0, 2, {kOff}, {kOn}},
        FloorCase{"main_room_loss_with_open_mic", 0, true, true, 0, 2, {}, {kOff}},
        FloorCase{"group_loss_with_open_mic", 5, true, true, 0, 2, {kOff}, {}},
        FloorCase{"main_room_speaker", 0, false, false, 2, 0, {kAliceOpen, kAliceMarked}, {}},
        FloorCase{"main_room_speaker_ends", 0, false, false, 0, 2, {kAliceClose, kAliceUnmarked},
                  {}},
        FloorCase{"main_room_applicant", 0, false, false, 1, 0, {kAliceUnmarked}, {}},
        FloorCase{"speaker_of_another_group", 5, false, false, 2, 0, {kAliceMarked},
                  {kAliceOpen, kAliceClose}}),
    [](const ::testing::TestParamInfo<FloorCase> &info) { return std::string(info.param.name); });

// The own user given a speaking state (or a listener's) while not in the chair's seat: a
// speaker leaves monitoring, has the rotation arranged again and, while a presenter leads,
// follows the stored layout and finds the main window's participant in the list.
struct OwnRightCase
{
    const char *name;
    uint8_t state;
    bool monitoring;
    bool presenter;
    QStringList present;
    QStringList absent;
};

class OwnRightTable : public RoomFixture, public ::testing::WithParamInterface<OwnRightCase>
{
};

TEST_P(OwnRightTable, ReachesTheRoom)
{
    const OwnRightCase c = GetParam();
    CRoomControlState &state = m_room.State();
    state.monitorMode = c.monitoring;
    state.receiversAdded = true;
    state.presenterId = c.presenter ? kAlice : 0;
    state.syncedLayout.fill(0);
    state.syncedLayout[2] = 4;
    state.syncedLayoutSet = false;
    m_room.Events().OnUserRightChanged(m_self, 0, c.state);
    const QString locate = QStringLiteral("locate-main-user %1").arg(m_self);
    for (QString call : c.present) {
        call.replace(QLatin1String("$locate"), locate);
        EXPECT_TRUE(m_ops.calls.contains(call)) << c.name << ": " << qPrintable(call);
    }
    for (QString call : c.absent) {
        call.replace(QLatin1String("$locate"), locate);
        EXPECT_FALSE(m_ops.calls.contains(call)) << c.name << ": " << qPrintable(call);
    }
    EXPECT_EQ(state.syncedLayoutSet, c.state != 0 && c.state != 5 && c.presenter) << c.name;
}

const QString kLeave = QStringLiteral("leave-monitor");
const QString kRearrange = QStringLiteral("rearrange-rotation");
const QString kLayout = QStringLiteral("layout 100");
const QString kLocate = QStringLiteral("$locate");

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnRightTable,
    ::testing::Values(
        OwnRightCase{"speaker_while_monitoring", 1, true, true,
                     {kLeave, kRearrange, kLayout, kLocate}, {}},
        OwnRightCase{"speaker_under_a_presenter", 1, false, true, {kLayout, kLocate},
                     {kLeave, kRearrange}},
        OwnRightCase{"speaker_without_presenter", 1, false, false, {},
                     {kLayout, kLocate, kLeave}},
        OwnRightCase{"listener", 0, true, true, {}, {kLeave, kRearrange, kLayout, kLocate}},
        OwnRightCase{"listener_state_5", 5, false, true, {}, {kLayout, kLocate}}),
    [](const ::testing::TestParamInfo<OwnRightCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
