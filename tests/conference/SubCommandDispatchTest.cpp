/*
 * Feeds sub-command payloads to a room as if another participant had sent them, then compares the
 * dispatcher's result, the room state and the calls recorded by a fake controller. Most codes are
 * rows of one table, and each row runs through up to three tests: a valid payload, a payload of
 * the wrong length, and a valid payload from a sender without the right. Each run first applies
 * the row's own setup, then empties the recorders and copies the state, so what is seen afterwards
 * comes from the received command alone. The remaining tests change rights, presenter or floor on
 * the loopback service and drain the events before they look at the room.
 */
#include "support/RoomTestSupport.h"

#include "conference/SubCommandRecords.h"

#include "camera/CameraRequest.h"

using namespace RoomTest;
using ConfTest::kAlice;
using ConfTest::kBob;
using Result = CSubCommandDispatcher::Result;

namespace {

using Check = std::function<void(const FakeRoomControllerOps &, const CRoomControlState &)>;

// One row of the table, filled by position, so a new member in the middle shifts the meaning of
// every row. The two optional tests are chosen by the data: a row without wrongLength skips the
// length test, and a row without needsRight skips the rights test.
struct DispatchCase
{
    const char *name;
    // The same code may appear in several rows, as the layout and sound rows do, to cover
    // different starting states or payloads.
    uint16_t code;
    QByteArray valid;
    std::optional<QByteArray> wrongLength;  // none: the code takes any length
    bool needsRight = false;                // Carol may; Alice holds no right to it
    // Runs before the recorders are emptied, so calls or commands it causes are not seen by check.
    // Null means the fresh room will do.
    std::function<void(CRoomConference &)> prepare;
    // Ignored is a proper outcome for a well-formed payload too, so it has to be told apart from
    // BadLength and NoRight.
    Result validResult = Result::Handled;
    // Null leaves the dispatcher's result as the only thing tested for the valid payload.
    Check check;
};

// Matches a whole entry, not a part of one: "layout 100" is not found in "layout 1000". Arguments
// therefore have to be spelled out in full.
bool Has(const QStringList &list, const QString &item)
{
    return list.contains(item);
}

// Wrong lengths mostly sit one byte beside the valid one, 99 or 101 against 100 and 4480 against
// 4481, so a loose size check would be caught. Names become test names and must be unique and made
// of letters, digits or underscores.
const DispatchCase kCases[] = {
    {"chat", SUBCOMMAND_CHAT, Bytes({0, 0, 0, 0, 'h', 0}), Bytes({0, 0, 0}), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         // The last figure is the size of the whole payload: four zero bytes, 'h' and a closing
         // zero make 6.
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("chat %1 %2 6").arg(ops.conf->GetSelfUserId())
                                        .arg(kAlice)));
     }},
    {"layout", SUBCOMMAND_SYNCWNDLAYOUT, QByteArray(100, '\x05'), QByteArray(99, '\x05'), true,
     [](CRoomConference &room) { room.State().receiversAdded = true; }, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // The call carries the payload size, here the full 100 bytes.
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("layout 100")));
         EXPECT_TRUE(state.syncedLayoutSet);
         // Index 99 is the last byte, so this shows that the layout was copied to its end.
         EXPECT_EQ(state.syncedLayout[99], 5);
     }},
    // A chair's layout that comes before the receivers (a newcomer's first moments) goes to
    // the controller all the same, which keeps it until they are added.
    {"layoutBeforeReceivers", SUBCOMMAND_SYNCWNDLAYOUT, QByteArray(100, '\x05'),
     QByteArray(101, '\x05'), true, nullptr, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("layout 100")));
         EXPECT_TRUE(state.syncedLayoutSet);
     }},
    {"layoutInMonitorMode", SUBCOMMAND_SYNCWNDLAYOUT, QByteArray(100, '\x05'),
     QByteArray(99, '\x05'), true,
     [](CRoomConference &room) {
         // The receivers are marked as added so that monitor mode is the only thing that can hold
         // the layout back from the controller.
         room.State().receiversAdded = true;
         room.State().monitorMode = true;
     },
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // Monitor mode keeps the layout from the controller, yet the state still records that one
         // arrived.
         EXPECT_FALSE(Has(ops.calls, QStringLiteral("layout 100")));
         EXPECT_TRUE(state.syncedLayoutSet);
     }},
    {"getDeviceParams", SUBCOMMAND_GETDEVPARAM, QByteArray(), Bytes({0}), false, nullptr,
     Result::Ignored, nullptr},
    {"deviceParams", SUBCOMMAND_DEVPARAM, QByteArray(4481, '\x01'), QByteArray(4480, '\x01'),
     false, nullptr, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("device-params 4481")));
     }},
    {"setDeviceParams", SUBCOMMAND_SETDEVPARAM, QByteArray(207, '\0'), QByteArray(206, '\0'),
     true, nullptr, Result::Ignored, nullptr},
    {"camera", SUBCOMMAND_CAMERA, Bytes({0, 1}), Bytes({0}), true, nullptr, Result::Ignored,
     nullptr},
    {"screenStart", SUBCOMMAND_SCREEN, Bytes({1}) + U16(kAlice) + U32(9),
     Bytes({1}) + U16(kAlice) + Bytes({9, 0, 0}), false, nullptr, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // The payload is 1 + 2 + 4 = 7 bytes: the start byte, the user id and the value 9 that
         // comes back in this call. The wrong one drops a byte of the last field and has 6.
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("receive %1 9").arg(kAlice)));
         EXPECT_EQ(state.screenBroadcast, 2);
         EXPECT_EQ(state.remoteChannelId, kAlice);
     }},
    {"screenStopsOwnShare", SUBCOMMAND_SCREEN, Bytes({0}) + U16(kCarol) + U32(0),
     Bytes({0}) + U16(kCarol), true,
     [](CRoomConference &room) { room.State().screenBroadcast = 1; }, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // The setup put 1 here, so 0 is a real change. The command comes from Carol, because
         // ending this client's own share needs a right, while the start row above gets by without
         // one.
         EXPECT_EQ(state.screenBroadcast, 0);
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("end-controlled")));
     }},
    {"mediaStart", SUBCOMMAND_MEDIA, Bytes({1}) + QByteArray(15, '\0'), QByteArray(15, '\0'),
     false, nullptr, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // A start from another participant gives 2, while the row below uses 1 for this client's
         // own share. The two values must stay distinct.
         EXPECT_EQ(state.mediaShareState, 2);
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("bar 1060 1")));
     }},
    {"mediaStopsOwnShare", SUBCOMMAND_MEDIA, QByteArray(16, '\0'), QByteArray(17, '\0'), true,
     [](CRoomConference &room) { room.State().mediaShareState = 1; }, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // As with the screen, the setup begins from 1, and the 16 zero bytes carry the stop in
         // their first byte.
         EXPECT_EQ(state.mediaShareState, 0);
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("stop-media-play")));
     }},
    {"assist", SUBCOMMAND_ASSIST, Bytes({0}), QByteArray(), false, nullptr, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // The state and the control mode do not share a numbering: state 1 goes with mode 0 here,
         // and state 2 goes with mode 1 in the response row.
         EXPECT_EQ(state.assistState, 1);
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("control-mode 0")));
     }},
    {"requestAssist", SUBCOMMAND_REQUESTASSIST, Bytes({1, 7}), QByteArray(), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         // One request leads to exactly one box; the two calls below are expected in the same
         // pass, without a further command.
         EXPECT_EQ(ops.boxes.size(), 1);
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("allow 0")));
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("partner %1 0").arg(kAlice)));
     }},
    {"responseAssist", SUBCOMMAND_RESPONSEASSIST, Bytes({3}) + U32(1), Bytes({3, 1, 0, 0}),
     false, nullptr, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         EXPECT_EQ(state.assistState, 2);
         // The payload holds only the byte 3 and a 32-bit value, so this id can come only from the
         // sender of the command.
         EXPECT_EQ(state.remoteChannelId, kAlice);
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("control-mode 1")));
     }},
    {"groupUpdate", SUBCOMMAND_GROUPUPDATE, U16(kBob), Bytes({8}), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("group-dialog")));
     }},
    {"groupSwitch", SUBCOMMAND_GROUPSWITCH, QByteArray(), Bytes({0}), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         EXPECT_TRUE(Has(ops.notes, GetLangString(2170)));
     }},
    {"groupLeave", SUBCOMMAND_GROUPLEAVE, QByteArray(), Bytes({0}), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         EXPECT_TRUE(Has(ops.notes, GetLangString(2173)));
     }},
    {"dissolve", SUBCOMMAND_DISSOLVE, QByteArray(), Bytes({0}), true, nullptr, Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // An assertion that stops, because the next check reads boxes[0] and would run past an
         // empty list.
         ASSERT_EQ(ops.boxes.size(), 1);
         EXPECT_EQ(ops.boxes[0], QStringLiteral("%1|%2|0").arg(GetLangString(463),
                                                                GetLangString(457)));
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("post-close")));
         // Set along with the posted close, so that the room can shut without asking the user
         // again.
         EXPECT_TRUE(state.closeWithoutConfirmation);
     }},
    {"sound", SUBCOMMAND_SOUND, Bytes({'2'}), Bytes({'2', '3'}), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         // Compares the whole list, so an extra call would fail as well. The effect is sent as the
         // character '2', not as the number 2.
         EXPECT_EQ(ops.calls, QStringList{QStringLiteral("sound 2")});
     }},
    {"soundStop", SUBCOMMAND_SOUND, QByteArray(), Bytes({'1', '1'}), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         // An empty payload is valid here and means stop. Length 0 or 1 is accepted and 2 is
         // BadLength, while the single character '4' in the next row has a good length and ends as
         // Ignored.
         EXPECT_EQ(ops.calls, QStringList{QStringLiteral("sound-stop")});
     }},
    {"soundUnknownEffect", SUBCOMMAND_SOUND, Bytes({'4'}), Bytes({'4', '4'}), false, nullptr,
     Result::Ignored,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) { EXPECT_TRUE(ops.calls.isEmpty()); }},
    {"requestControl", SUBCOMMAND_REQUESTCONTROL, Bytes({1}), QByteArray(), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         EXPECT_EQ(ops.boxes.size(), 1);
         // Receiving the request shows a box but leaves this client's own control state at 0.
         EXPECT_EQ(state.remoteControl, 0);
     }},
    {"responseControl", SUBCOMMAND_RESPONSTCONTROL, Bytes({1}) + U16(kAlice) + U32(3),
     Bytes({1}) + U16(kAlice) + Bytes({3, 0, 0}), false,
     [](CRoomConference &room) { room.Control().SendRequestControl(kAlice, 1); },
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &state) {
         // The answer follows a request this client made in the setup. That request is itself a
         // sent command, and Prepare throws it away, or the wrong-length run would find something
         // sent.
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("receive %1 3").arg(kAlice)));
         EXPECT_EQ(state.remoteControl, 1);
         EXPECT_EQ(state.remoteControlId, kAlice);
     }},
    {"videoCommand", SUBCOMMAND_VIDEOCMD, Bytes({1}) + U16(kBob), Bytes({1, 8}), false, nullptr,
     Result::Handled,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) {
         // The source opened is the one named in the payload, Bob's, although Alice is the sender.
         EXPECT_TRUE(Has(ops.calls, QStringLiteral("open-source %1").arg(kBob)));
     }},
    {"code141", SUBCOMMAND_141, Bytes({1, 2, 3}), std::nullopt, false, nullptr, Result::Ignored,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) { EXPECT_TRUE(ops.Nothing()); }},
    {"code136", SUBCOMMAND_H323CALL, QByteArray(69, '\0'), std::nullopt, false, nullptr,
     Result::Ignored,
     [](const FakeRoomControllerOps &ops, const CRoomControlState &) { EXPECT_TRUE(ops.Nothing()); }},
};

// Holds the steps shared by the three table tests. Each test calls Prepare first, sends one
// command, and then judges the room against what Prepare left behind.
class SubCommandDispatchTest : public RoomFixture,
                               public ::testing::WithParamInterface<DispatchCase>
{
protected:
    void Prepare()
    {
        // The order matters: setup first, then emptying both recorders, then the copy of the
        // state. A copy taken earlier would report the setup's own changes as an effect of the
        // command.
        const DispatchCase &c = GetParam();
        if (c.prepare)
            c.prepare(m_room);
        TakeSent();
        m_ops.Clear();
        m_before = m_room.State();
    }

    // Picks a sender whose rights cannot be the cause of a failure: Carol where the row needs a
    // right, Alice elsewhere.
    uint16_t Sender() const { return GetParam().needsRight ? kCarol : kAlice; }

    // Nothing of this client changed, nothing was sent, and the result says why.
    void ExpectUnchanged(Result why)
    {
        // The result is checked first since an unchanged room alone would not tell a bad length
        // from a missing right.
        EXPECT_EQ(m_room.Dispatcher().LastResult(), why);
        EXPECT_TRUE(m_ops.Nothing()) << m_ops.calls.join(QLatin1Char(',')).toStdString();
        // Compares the complete state, so a change in a field no row mentions is noticed too.
        EXPECT_TRUE(m_room.State() == m_before);
        EXPECT_TRUE(TakeSent().empty());
    }

    // Copy taken at the end of Prepare and read only by ExpectUnchanged.
    CRoomControlState m_before;
};

// The valid payload goes out from a sender who may send it, so both the result and the row's own
// check must hold.
TEST_P(SubCommandDispatchTest, ValidPayloadReachesItsHandler)
{
    const DispatchCase &c = GetParam();
    Prepare();
    Receive(Sender(), c.code, c.valid);
    EXPECT_EQ(m_room.Dispatcher().LastResult(), c.validResult);
    if (c.check)
        c.check(m_ops, m_room.State());
}

// Uses the permitted sender, so the refusal has to come from the length and not from the rights.
TEST_P(SubCommandDispatchTest, WrongLengthChangesNothing)
{
    const DispatchCase &c = GetParam();
    // Asks whether a value is present, not whether it is empty: the assist row's wrong length is
    // an empty array and is still sent.
    if (!c.wrongLength)
        GTEST_SKIP() << "the code takes any length";
    Prepare();
    Receive(Sender(), c.code, *c.wrongLength);
    ExpectUnchanged(Result::BadLength);
}

// The mirror of the length test: the payload is valid and only the sender is changed, so the
// result has to be NoRight.
TEST_P(SubCommandDispatchTest, SenderWithoutTheRightChangesNothing)
{
    const DispatchCase &c = GetParam();
    if (!c.needsRight)
        GTEST_SKIP() << "the command changes nothing that needs a right";
    Prepare();
    Receive(kAlice, c.code, c.valid);
    ExpectUnchanged(Result::NoRight);
}

// The lambda takes each test's suffix from the row's name, so a failure names the command instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Codes, SubCommandDispatchTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

class SenderRightsTest : public RoomFixture
{
};

// A participant whom the chair makes an administrator may then close the room.
TEST_F(SenderRightsTest, RightsChangeGrantsTheRight)
{
    // The refusal beforehand shows that Alice starts without the right, so the later success must
    // come from the change.
    Receive(kAlice, SUBCOMMAND_DISSOLVE, QByteArray());
    EXPECT_EQ(m_room.Dispatcher().LastResult(), Result::NoRight);
    Service().ChangeRights(ConfTest::kConf, kAlice, 0, 5);
    // The new rights reach the room as an event from the service. Without draining it the room
    // would still judge Alice by her old ones.
    DrainNow();
    // Asks with a channel id, user id plus 1, to show that the right is found for the user behind
    // it.
    EXPECT_TRUE(m_room.Rights().IsPrivileged(kAlice + 1));
    Receive(kAlice, SUBCOMMAND_DISSOLVE, QByteArray());
    EXPECT_EQ(m_room.Dispatcher().LastResult(), Result::Handled);
}

// The presenter may send layouts; the device rule does not follow the presenter.
TEST_F(SenderRightsTest, PresenterSendsLayoutsButNotDeviceSettings)
{
    Service().SetPresenter(ConfTest::kConf, kBob, 2, 0);
    DrainNow();
    EXPECT_EQ(m_room.State().presenterId, kBob);
    EXPECT_TRUE(m_room.Rights().MayChange(SUBCOMMAND_SYNCWNDLAYOUT, kBob));
    // Taken after Bob became presenter, so the refusals and the grant below are all judged with
    // him in that role.
    const auto device = m_room.Rights().DevicePredicate();
    EXPECT_FALSE(device(kBob));
    EXPECT_TRUE(device(kCarol));
    EXPECT_FALSE(device(kAlice));
    // Someone who is not in the conference holds nothing.
    EXPECT_FALSE(device(2000));
}

// Reserved bytes of what this client sends are zero.
TEST_F(SenderRightsTest, SentRecordsHaveZeroedReservedBytes)
{
    // The server passes a share on from the presenter only.
    BecomePresenter();
    // Set by hand in addition to the service's presenter, before the share starts.
    m_room.State().presenterFlag = true;
    m_room.Share().StartMediaShare();
    m_room.Share().SendMediaShareTo(kBob);
    const auto sent = TakeSent();
    // One command for the start and one for the send to Bob. The loop and sent[1] below rely on
    // this count.
    ASSERT_EQ(sent.size(), 2u);
    for (const auto &command : sent) {
        ASSERT_EQ(command.code, SUBCOMMAND_MEDIA);
        // The 16 bytes are 1 + 1 + 2 + 4 + 8: a leading byte, a reserved one, the own user id at
        // 2, the share value at 4, and eight reserved bytes from 8 on.
        ASSERT_EQ(command.data.size(), 16);
        EXPECT_EQ(command.data[1], '\0');
        EXPECT_EQ(command.data.mid(8), QByteArray(8, '\0'));
        EXPECT_EQ(command.data.mid(2, 2), U16(m_self));
        EXPECT_EQ(command.data.mid(4, 4), U32(kShareValue));
    }
    // The record for a single participant has the same contents as the first and differs in whom
    // it is addressed to.
    EXPECT_EQ(sent[1].target, kBob);
}

} // namespace

namespace {

// Free talk (0x134): a participant holding F2 opens his channel for everybody and closes it
// when he lets go. The others open and close his source and place him in the list; his floor
// state is the floor's to tell, so a raised hand stays raised through it.
class FreeTalkTest : public RoomFixture
{
protected:
    // Action 1 begins talking and 0 ends it. Bob is both the sender and the user named in the
    // payload.
    void Talk(uint8_t action) { Receive(kBob, SUBCOMMAND_VIDEOCMD, Bytes({action}) + U16(kBob)); }

    // Looks for the start of the call only, so a floor update for any user and any state counts.
    bool FloorStateTouched() const
    {
        return std::any_of(m_ops.calls.begin(), m_ops.calls.end(), [](const QString &call) {
            return call.startsWith(QStringLiteral("list-state"));
        });
    }
};

// Begins with Bob's hand raised, then follows one whole press and release.
TEST_F(FreeTalkTest, TalkingOpensAndClosesHisSourceAndLeavesTheFloorAlone)
{
    Service().ApplyFloor(ConfTest::kConf, kBob);
    DrainNow();
    // Raising the hand may itself record list calls; they are dropped so that FloorStateTouched
    // sees only what talking does.
    m_ops.Clear();

    Talk(1);
    EXPECT_TRUE(Has(m_ops.calls, QStringLiteral("open-source %1").arg(kBob)));
    EXPECT_TRUE(Has(m_ops.calls, QStringLiteral("list-sort %1 10").arg(kBob)));
    EXPECT_FALSE(FloorStateTouched()) << m_ops.calls.join(QLatin1Char(',')).toStdString();

    // Needed because both halves expect the same list-sort call, and the first one would otherwise
    // satisfy the second check.
    m_ops.Clear();
    Talk(0);
    EXPECT_TRUE(Has(m_ops.calls, QStringLiteral("close-source %1").arg(kBob)));
    EXPECT_TRUE(Has(m_ops.calls, QStringLiteral("list-sort %1 10").arg(kBob)));
    EXPECT_FALSE(FloorStateTouched()) << m_ops.calls.join(QLatin1Char(',')).toStdString();
}

// A speaker who lets go of F2 keeps being heard: his source stays open.
TEST_F(FreeTalkTest, ASpeakersSourceStaysOpenWhenHeLetsGo)
{
    Service().GrantFloor(ConfTest::kConf, kBob);
    DrainNow();
    // Drops what the grant recorded, so the checks concern the release alone.
    m_ops.Clear();
    Talk(0);
    EXPECT_FALSE(Has(m_ops.calls, QStringLiteral("close-source %1").arg(kBob)));
    EXPECT_FALSE(FloorStateTouched());
}

// Somebody who is not in the conference changes nothing.
TEST_F(FreeTalkTest, AnUnknownTalkerChangesNothing)
{
    m_ops.Clear();
    // Bob, the sender, is in the conference; only the id 2000 in the payload is unknown, so it is
    // that id which must be looked up.
    Receive(kBob, SUBCOMMAND_VIDEOCMD, Bytes({1}) + U16(2000));
    EXPECT_TRUE(m_ops.Nothing()) << m_ops.calls.join(QLatin1Char(',')).toStdString();
}

} // namespace
