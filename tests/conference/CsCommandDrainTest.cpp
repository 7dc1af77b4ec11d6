/*
 * Puts commands into the queue of a logged-in conference manager through the loopback service and
 * checks what the drain, OnCsCommand, makes of them. Two tables cover what a code hands to the
 * recording handler and how malformed payloads are dropped. Single tests cover what ends or
 * interrupts a drain: a stop entry, a spent slice, a quit request or a logout. A last table covers
 * the notices that the manager shows as messages itself. Settle follows the login so that the
 * login's own notices do not mix with the calls a test checks.
 */
#include "support/ConfTestSupport.h"

#include "interfaces/CsPayload.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

using namespace ConfTest;

namespace {

using Script = std::function<void(LoopbackService &service)>;

// A command that carries only its number; the payload block stays empty.
CsCommandEntry Value(uint32_t code, uint32_t value)
{
    return CsCommandEntry{code, value, {}};
}

// The opposite of Value: the number is 0 and everything is in the payload, the bytes of a
// fixed-size structure.
template<typename T>
CsCommandEntry Block(uint32_t code, const T &block)
{
    return CsCommandEntry{code, 0, CsPayload::MakeFixed(block)};
}

// All other fields stay zero, so a record is told apart by its id and channels alone.
ST_USER_ITEM_DEPT User(uint16_t id, uint8_t channels)
{
    ST_USER_ITEM_DEPT user{};
    user.userId = id;
    user.channels = channels;
    return user;
}

struct QueueCase
{
    // The name becomes part of the test's name, so it must be unique within its table and free of
    // spaces and punctuation.
    const char *name;
    Script script;
    QStringList expected;   // " r": the shared data was refreshed before the call
};

class CsQueueCodeTest : public ConfFixture, public ::testing::WithParamInterface<QueueCase>
{
};

// Every code of the queue reaches its handler with the fields at their offsets; the codes
// that refresh the shared data do it before the call.
TEST_P(CsQueueCodeTest, ReachesItsHandler)
{
    ASSERT_EQ(Login(), 0);
    // The server's switch 272 changes; its notice is dropped unseen, so only a refresh
    // makes the local copy read it.
    Service().WriteConfData(kConf, 272, QByteArray(1, '\x01'));
    Settle();
    // Makes sure that the local copy is still stale. If it were not, a call with a refresh before
    // it would look the same as one without.
    ASSERT_EQ(m_conf->GetRoomData().switch272, 0);

    GetParam().script(Service());
    EXPECT_EQ(DrainNow(), 0);
    EXPECT_EQ(m_handler.calls, GetParam().expected);
    // Holds for the unknown code as well: it reaches no handler but must still leave the queue.
    EXPECT_EQ(m_conf->GetCommandQueue()->Size(), 0u);
}

// Many numbers are chosen so that a wrong width or offset shows: 0x12345678 arrives as 22136,
// which is its low 16 bits 0x5678, and 0x101 arrives as 1. The literal "\x03" "abc" is split
// because a, b and c are hex digits and would otherwise be read into the escape.
const QueueCase kQueueCases[] = {
    {"status5", [](LoopbackService &s) { s.PushCommand(kConf, Value(0x30b, 1)); },
     {"OnConfStatus5(1)"}},
    {"removed", [](LoopbackService &s) { s.PushCommand(kConf, Value(0x310, 0x12345678)); },
     {"OnCloseDialog(22136,0)"}},
    {"mediaState",
     [](LoopbackService &s) {
         // The two 0xEEEE fields are markers that must not turn up in the call; the handler gets
         // 1001, 5 and 7 from around them.
         s.PushCommand(kConf, Block(0x351, CS_MEDIA_STATE_BLOCK{1001, 0xEEEE, 5, 0xEEEE, 7}));
     },
     {"OnUserStateNotify(1001,5,7)"}},
    {"confData",
     [](LoopbackService &s) { s.WriteConfData(kConf, 13, QByteArray("\x03" "abc", 4)); },
     {"OnConfNotice(13,4,03616263) r"}},
    {"messageBox", [](LoopbackService &s) { s.PushCommand(kConf, Value(0x383, 0x1022)); },
     {"OnConfMessageBox(4130)"}},
    {"recordingNote", [](LoopbackService &s) { s.PushCommand(kConf, Value(0x387, 3)); },
     {"OnConfNotice13(3)"}},
    {"channels",
     [](LoopbackService &s) {
         // One command with two records gives two calls, in the order of the list.
         const std::vector<ST_USER_ITEM_DEPT> users{User(kAlice, 3), User(kBob, 0)};
         s.PushCommand(kConf, CsCommandEntry{0x504, 0, CsPayload::MakeList(users)});
     },
     {"OnUserListItem(1000,3)", "OnUserListItem(1008,0)"}},
    {"enter",
     [](LoopbackService &s) {
         Loopback::Participant carol;
         carol.userId = 1016;
         carol.name = QStringLiteral("Carol");
         s.Join(kConf, carol);
     },
     {"OnUserEnter(1016,Carol)"}},
    {"presenter", [](LoopbackService &s) { s.SetPresenter(kConf, kAlice, 2, 1); },
     {"HandleLeadingStatus(1000,2,1) r"}},
    {"rights", [](LoopbackService &s) { s.ChangeRights(kConf, kBob, 0x11223344, 3); },
     {"OnUserRightChanged(1008,287454020,3) r"}},
    {"controlBar", [](LoopbackService &s) { s.PushCommand(kConf, Value(0x50c, 4)); },
     {"OnConfStatus7(4) r"}},
    {"transmit",
     [](LoopbackService &s) { s.SendSubCommand(kConf, kAlice, 0, 0x137, QByteArray("\x03", 1)); },
     {"OnTransmitCommand(0,1000,0x137,03)"}},
    {"transmitEmpty",
     [](LoopbackService &s) { s.SendSubCommand(kConf, kBob, 0, 0x120, QByteArray()); },
     {"OnTransmitCommand(0,1008,0x120,null)"}},
    {"quit", [](LoopbackService &s) { s.Leave(kConf, kBob); },
     {"OnUserQuit(1008,101008,0,0)"}},
    {"broadcast",
     [](LoopbackService &s) {
         // The four fields get different values, so that two of them exchanged would show in the
         // call.
         CS_BROADCAST_BLOCK block{};
         block.mediaId = 1007;
         block.code = 2;
         block.start = 1;
         block.value = 99;
         s.PushCommand(kConf, Block(0x553, block));
     },
     {"OnBroadcastVideo(1007,2,1,99)"}},
    {"floor",
     [](LoopbackService &s) {
         CS_FLOOR_BLOCK block{};
         block.userId = kAlice;
         block.state = 2;
         block.secondState = 1;
         block.value = 77;
         s.PushCommand(kConf, Block(0x555, block));
     },
     {"OnUserVideoChanged(1000,2,1,77)"}},
    {"grantFloor", [](LoopbackService &s) { s.GrantFloor(kConf, kBob); },
     {"OnUserVideoChanged(1008,2,0,0)"}},
    {"dataRefresh", [](LoopbackService &s) { s.PushCommand(kConf, Value(0x557, 9)); },
     {"Slot9(9) r"}},
    {"docTools", [](LoopbackService &s) { s.PushCommand(kConf, Value(0x558, 0x101)); },
     {"OnConfFlag(1) r"}},
    {"unknownWithBlock",
     [](LoopbackService &s) {
         // A code without a handler is dropped together with its block, and the drain still ends
         // with 0.
         s.PushCommand(kConf, CsCommandEntry{0x999, 0, CsPayload::Block(64, 0xAB)});
     },
     {}},
    {"valueCodeWithBlock",
     [](LoopbackService &s) {
         // This code reads only the number, 2; a block it does not expect changes nothing.
         s.PushCommand(kConf, CsCommandEntry{0x30b, 2, CsPayload::Block(16, 0xAB)});
     },
     {"OnConfStatus5(2)"}},
};

INSTANTIATE_TEST_SUITE_P(Codes, CsQueueCodeTest, ::testing::ValuesIn(kQueueCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Payloads that do not match their layout are dropped, nothing is read past them, and the
// drain goes on with the next command.
class CsMalformedTest : public ConfFixture, public ::testing::WithParamInterface<QueueCase>
{
};

TEST_P(CsMalformedTest, IsDroppedAndTheDrainGoesOn)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    GetParam().script(Service());
    // A well-formed command behind the malformed one. Its call being the only one recorded shows
    // both that the first was dropped and that the drain did not stop at it.
    Service().PushCommand(kConf, Value(0x387, 5));
    EXPECT_EQ(DrainNow(), 0);
    EXPECT_EQ(m_handler.calls, QStringList{"OnConfNotice13(5)"});
}

// Cuts bytes off the end but leaves any length written inside the block as it was, so that the
// block claims more than it holds. The cut must not be larger than the block.
CsPayload::Block Truncated(CsPayload::Block block, std::size_t drop)
{
    block.resize(block.size() - drop);
    return block;
}

const QueueCase kMalformedCases[] = {
    {"transmitLengthPastBlock",
     [](LoopbackService &s) {
         // The header says 20 bytes of data, but only 19 are left after the cut.
         const QByteArray data(20, 'x');
         s.PushCommand(kConf, CsCommandEntry{0x513, 0,
                                             Truncated(CsPayload::MakeTransmit(
                                                           0, kAlice, 0x101, data.constData(),
                                                           20), 1)});
     },
     {}},
    {"transmitWithoutHeader",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x513, 0, {1, 2, 3}}); }, {}},
    {"mediaStateShort",
     [](LoopbackService &s) {
         s.PushCommand(kConf, CsCommandEntry{0x351, 0, CsPayload::Block(11, 1)});
     },
     {}},
    {"presenterShort",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x509, 0, {8, 0, 0, 0, 1}}); },
     {}},
    {"rightsShort",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x50b, 0, CsPayload::Block(8, 1)}); },
     {}},
    {"broadcastMissing",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x553, 0, {}}); }, {}},
    {"floorShort",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x555, 0, CsPayload::Block(15, 1)}); },
     {}},
    {"timeNoticeShort",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x565, 0, CsPayload::Block(19, 2)}); },
     {}},
    {"confDataPastRoomData",
     [](LoopbackService &s) {
         // The block itself is whole, but 20 bytes written at offset 1290 would end at 1310, past
         // the room data.
         const QByteArray data(20, 'x');
         s.PushCommand(kConf, CsCommandEntry{0x365, 0, CsPayload::MakeConfDataChange(
                                                           1290, data.constData(), 20)});
     },
     {}},
    {"confDataLengthPastBlock",
     [](LoopbackService &s) {
         // The change claims 4 bytes and 2 are left. It is dropped whole; the part that did arrive
         // is not reported.
         const QByteArray data(4, 'x');
         s.PushCommand(kConf, CsCommandEntry{0x365, 0,
                                             Truncated(CsPayload::MakeConfDataChange(
                                                           13, data.constData(), 4), 2)});
     },
     {}},
    {"tornUserList",
     [](LoopbackService &s) {
         // Only the second record is torn. The first is complete, yet it must not be delivered
         // either: a list that is no whole number of records is dropped as one.
         const std::vector<ST_USER_ITEM_DEPT> users{User(kAlice, 1), User(kBob, 1)};
         s.PushCommand(kConf, CsCommandEntry{0x506, 0,
                                             Truncated(CsPayload::MakeList(users), 10)});
     },
     {}},
    {"tornChannelList",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x504, 0, CsPayload::Block(123, 0)}); },
     {}},
    {"tornQuitList",
     [](LoopbackService &s) { s.PushCommand(kConf, CsCommandEntry{0x515, 0, CsPayload::Block(17, 0)}); },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Payloads, CsMalformedTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto &info) { return std::string(info.param.name); });

class CsDrainTest : public ConfFixture
{
};

// The queue exists only between login and logout. An empty queue gives 0, a missing one -1, so the
// caller can tell "nothing to do" from "not connected".
TEST_F(CsDrainTest, WithoutAQueueTheDrainFails)
{
    EXPECT_EQ(m_conf->OnCsCommand(), -1);
    ASSERT_EQ(Login(), 0);
    Settle();
    EXPECT_EQ(m_conf->OnCsCommand(), 0);
    m_conf->Logout();
    EXPECT_EQ(m_conf->OnCsCommand(), -1);
}

// An entry with code 0 is the stop entry. Of the four commands the first is handled, the stop
// entry is taken out and makes the drain return -1, and two stay queued.
TEST_F(CsDrainTest, StopEntryEndsTheDrainAndLeavesWhatFollows)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    Service().PushCommand(kConf, Value(0x30b, 1));
    Service().PushCommand(kConf, Value(0, 0));
    Service().PushCommand(kConf, Value(0x383, 0));
    Service().PushCommand(kConf, Value(0x387, 2));
    EXPECT_EQ(DrainNow(), -1);
    EXPECT_EQ(m_handler.calls, QStringList{"OnConfStatus5(1)"});
    EXPECT_EQ(m_conf->GetCommandQueue()->Size(), 2u);

    // The stop entry ended only that one drain; the next call delivers the remaining two.
    EXPECT_EQ(m_conf->OnCsCommand(), 0);
    EXPECT_EQ(m_handler.calls,
              (QStringList{"OnConfStatus5(1)", "OnConfMessageBox(0)", "OnConfNotice13(2)"}));
}

// Nothing is pushed here by the test: the -1 comes from the entry that the service queues when the
// connection drops.
TEST_F(CsDrainTest, DroppedConnectionQueuesTheStopEntry)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    Service().DropConnection();
    EXPECT_EQ(DrainNow(), -1);
}

// Command 0x367 names a user in the low 16 bits of its number, for example 0x103E8 for user 1000.
// The manager's flag 79 shows whether it has read its own record again.
TEST_F(CsDrainTest, OwnRecordsAreReReadOnlyForTheOwnId)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    const uint16_t self = m_conf->GetSelfUserId();
    m_conf->ConfirmAndSend();   // applies for the floor: the server's record changes
    Service().WaitIdle();
    // The server's own notices of the change are set aside: only the requests below ask for
    // the record.
    for (CsCommandEntry entry; m_conf->GetCommandQueue()->TryPop(entry);) {
    }
    // The server's record has changed by now and the local one has not, which is what lets the
    // flag show a re-read.
    ASSERT_EQ(m_conf->IsUserFlag79Set(), 0);

    // Another user's id must leave the own record as it was, although a re-read would find a
    // change.
    Service().PushCommand(kConf, Value(0x367, 0x10000u | kAlice));
    DrainNow();
    EXPECT_EQ(m_conf->IsUserFlag79Set(), 0);

    Service().PushCommand(kConf, Value(0x367, 0x10000u | self));
    DrainNow();
    EXPECT_EQ(m_conf->IsUserFlag79Set(), 1);
}

TEST_F(CsDrainTest, WindowMessagesAreServedBetweenCommands)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    // The first handler call posts a message to the room; it is served before the second.
    m_handler.onCall = [this] {
        // The call is recorded before onCall runs, so a size of 1 means the first handler call,
        // and the message is posted only once.
        if (m_handler.calls.size() == 1)
            m_room.PostMessage(WM_USER + 1);
        m_handler.calls << QStringLiteral("room:%1").arg(m_room.messages.join(','));
    };
    Service().PushCommand(kConf, Value(0x30b, 1));
    Service().PushCommand(kConf, Value(0x30b, 2));
    EXPECT_EQ(DrainNow(), 0);
    // The room has nothing during the first call, "room:", and has the posted message by the
    // second, "room:ping". It was therefore served between the two commands.
    EXPECT_EQ(m_handler.calls, (QStringList{"OnConfStatus5(1)", "room:", "OnConfStatus5(2)",
                                            "room:ping"}));
}

// A drain given a slice stops once the slice is spent and the next call goes on where it
// stopped: every command once, in the order queued; the last call says nothing waits.
TEST_F(CsDrainTest, SlicedDrainKeepsEveryCommandInOrder)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    QStringList expected;
    for (uint32_t i = 1; i <= 5; ++i) {
        Service().PushCommand(kConf, Value(0x387, i));
        expected << QStringLiteral("OnConfNotice13(%1)").arg(i);
    }
    // All five commands must be in the queue before the first drain, as the count of 4 left over
    // depends on it.
    Service().WaitIdle();
    // Each command takes longer than the slice.
    m_handler.onCall = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };

    // A slice is checked only after a command: the first one takes 2 ms against 0.5 ms, is still
    // finished, and the drain returns 1 because more is waiting.
    EXPECT_EQ(m_conf->OnCsCommand(std::chrono::microseconds(500)), 1);
    EXPECT_EQ(m_handler.calls, expected.mid(0, 1));
    EXPECT_EQ(m_conf->GetCommandQueue()->Size(), 4u);
    int calls = 1;
    int result = 1;
    // With one command per call, four more calls are expected. The bound of 10 keeps a drain that
    // never reports the end from looping for ever.
    while (result == 1 && calls < 10) {
        result = m_conf->OnCsCommand(std::chrono::microseconds(500));
        ++calls;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(m_handler.calls, expected);

    // A slice spent on the last command leaves nothing behind: no call for nothing.
    Service().PushCommand(kConf, Value(0x387, 6));
    Service().WaitIdle();
    EXPECT_EQ(m_conf->OnCsCommand(std::chrono::microseconds(500)), 0);
    EXPECT_EQ(m_conf->GetCommandQueue()->Size(), 0u);
}

// Stands for the application's own handling of a quit request: takes it and notes it, so that
// the test process goes on.
class QuitCatcher final : public QObject
{
public:
    // A filter on the application object sees its events first. It is installed only for the
    // lifetime of this object, so other tests keep the normal handling.
    QuitCatcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitCatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    int caught = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other events pass through; for a quit request, returning true keeps it from the
        // application's own handler.
        if (event->type() != QEvent::Quit)
            return false;
        ++caught;
        return true;
    }
};

// A request to quit met while serving messages ends the drain at once; the rest stays queued
// and the request still reaches the application.
TEST_F(CsDrainTest, QuitWhilePumpingIsNotSwallowed)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    QuitCatcher application;
    // The request is posted, not sent, so it is met only when the drain serves messages after the
    // handler has returned.
    m_handler.onCall = [] {
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    };
    for (uint32_t i = 1; i <= 3; ++i)
        Service().PushCommand(kConf, Value(0x387, i));

    // The early end is not an error, so the result is 0 even though two commands are left.
    EXPECT_EQ(DrainNow(), 0);
    EXPECT_EQ(m_handler.calls, QStringList{"OnConfNotice13(1)"});
    EXPECT_EQ(m_conf->GetCommandQueue()->Size(), 2u);
    EXPECT_EQ(application.caught, 1);

    // Without the hook no further request is posted, and the next drain delivers the two commands
    // left behind: 1 + 2 = 3 calls.
    m_handler.onCall = nullptr;
    EXPECT_EQ(m_conf->OnCsCommand(), 0);
    EXPECT_EQ(m_handler.calls.size(), 3);
}

// The handler logs out in the middle of the drain, which takes the queue away. The drain must
// notice this before it asks for the next command; it ends with 0, and the second command is not
// delivered.
TEST_F(CsDrainTest, LogoutServedBetweenCommandsEndsTheDrain)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    m_handler.onCall = [this] { m_conf->Logout(); };
    Service().PushCommand(kConf, Value(0x387, 1));
    Service().PushCommand(kConf, Value(0x387, 2));
    EXPECT_EQ(DrainNow(), 0);
    EXPECT_EQ(m_handler.calls, QStringList{"OnConfNotice13(1)"});
}

// ---- Server notices that the manager shows itself ----------------------------------------

struct NoticeCase
{
    const char *name;
    CsCommandEntry entry;
    // What the message returns in place of a user's answer: IDOK or IDCANCEL.
    int messageResult;
    // An empty text means that no message may appear; countdown and kind are then not compared.
    QString expectedText;
    unsigned countdown;
    unsigned kind;
    bool closesRoom;
    // Whether the service's journal must show a CsSlot32 call, expected only when the user does
    // not confirm the end.
    bool callsSlot32;
};

class CsNoticeTest : public ConfFixture, public ::testing::WithParamInterface<NoticeCase>
{
};

// What the four numbers mean depends on the kind: kind 1 uses the first three, kind 2 the last.
CsCommandEntry TimeNotice(uint8_t kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    CS_TIME_NOTICE_BLOCK block{};
    block.kind = kind;
    block.a = a;
    block.b = b;
    block.c = c;
    block.d = d;
    return Block(0x565, block);
}

TEST_P(CsNoticeTest, ShowsItsMessageAndActs)
{
    const NoticeCase &c = GetParam();
    // The expected texts are the English ones. The language is put back before the checks, so a
    // failed check does not leave it changed.
    CConfigManger::Instance().SetLanguage(1);
    ASSERT_EQ(Login(), 0);
    Settle();
    // Must be set before the drain, as the message is answered while the command is being handled.
    m_owner.messageResult = c.messageResult;
    Service().PushCommand(kConf, c.entry);
    DrainNow();
    // Delivers what the drain has only posted, so that a WM_CLOSE to the room is recorded before
    // the checks.
    QCoreApplication::processEvents();
    CConfigManger::Instance().SetLanguage(0);

    if (c.expectedText.isEmpty()) {
        EXPECT_TRUE(m_owner.messages.isEmpty());
    } else {
        EXPECT_EQ(m_owner.messages, QStringList{QStringLiteral("%1|%2|%3").arg(c.expectedText)
                                                    .arg(c.countdown).arg(c.kind)});
    }
    // Leaving shows in two places, the owner's exit flag and the close message to the room; both
    // must agree with the case.
    EXPECT_EQ(m_owner.exitFlag, c.closesRoom);
    EXPECT_EQ(m_room.messages.contains(QStringLiteral("WM_CLOSE")), c.closesRoom);
    EXPECT_EQ(Service().Journal().contains(QStringLiteral("CsSlot32")), c.callsSlot32);
}

// The numbers in the texts are worked out by the manager: 60 participants against 40 + 5 licensed
// are 15 too many. 3725 seconds become 1h2m with the 5 seconds dropped, and 59 seconds become
// 0h0m. The same 0x566 notice closes the room when it is confirmed and calls CsSlot32 instead when
// it is not.
const NoticeCase kNoticeCases[] = {
    {"overLicence", TimeNotice(1, 60, 40, 5, 0), IDOK,
     "The conference exceeds its licensed participants by 15.", 0, 0x12, false, false},
    {"endsInMinutes", TimeNotice(2, 0, 0, 0, 15), IDOK, "The conference ends in 15 minutes.", 0,
     0x12, false, false},
    {"timeOver", TimeNotice(3, 0, 0, 0, 0), IDOK, "The conference time is over. Leaving now.", 3,
     0x12, true, false},
    {"normal", TimeNotice(4, 1, 2, 3, 4), IDOK, "", 0, 0, false, false},
    {"durationConfirmed", Value(0x566, 3725), IDOK, "The conference ends in 1h2m.", 60, 0x17,
     true, false},
    {"durationNotConfirmed", Value(0x566, 59), IDCANCEL, "The conference ends in 0h0m.", 60,
     0x17, false, true},
};

INSTANTIATE_TEST_SUITE_P(Notices, CsNoticeTest, ::testing::ValuesIn(kNoticeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
