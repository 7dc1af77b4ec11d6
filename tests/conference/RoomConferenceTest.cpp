/*
 * Drives a conference room from outside and checks what it does: remote control, screen and media
 * sharing, participants coming and going, and the texts shown for them. Input reaches the room as
 * sub-commands handed over by Receive, as service events that DrainNow makes it process, or as
 * direct calls on its Control and Share parts. The results are read from three places: the room's
 * State, the commands collected by TakeSent, and the boxes, calls and notes recorded in m_ops.
 * Both records pile up, so a test calls TakeSent or m_ops.Clear before a step whose own effect it
 * wants to see. The text tests at the end need no room.
 */
#include "support/RoomTestSupport.h"

#include "conference/RoomText.h"

using namespace RoomTest;
using ConfTest::kAlice;
using ConfTest::kBob;
using ConfTest::kConf;
using Result = CSubCommandDispatcher::Result;

namespace {

// Gives the first command with this code, or null when there is none, so callers assert on the
// result before reading it. The pointer leads into the caller's vector: keep the result of
// TakeSent in a named variable and drop the pointer once that vector is assigned again.
const Loopback::SentCommand *FindSent(const std::vector<Loopback::SentCommand> &sent,
                                      uint16_t code)
{
    for (const auto &command : sent) {
        if (command.code == code)
            return &command;
    }
    return nullptr;
}

// ---- Remote control ---------------------------------------------------------------------------

class RemoteControlTest : public RoomFixture
{
};

// Alice asks to control this client's screen; the user agrees in the question box; the
// screen-share library reports the sending started, and Alice is told she has control. When
// she leaves, the control ends.
TEST_F(RemoteControlTest, ConsentGrantsAndLeavingEnds)
{
    // Has to be set before Receive, because the question is asked and answered inside that call.
    m_ops.boxAnswer = IDOK;
    Receive(kAlice, SUBCOMMAND_REQUESTCONTROL, Bytes({1}));
    ASSERT_EQ(m_ops.boxes.size(), 1);
    EXPECT_TRUE(m_ops.boxes[0].endsWith(QStringLiteral("|8")));
    EXPECT_TRUE(m_ops.boxes[0].contains(QStringLiteral("Alice")));
    // remoteControl is 0 without control, 1 while this client controls somebody and 2 while it is
    // being controlled; remoteControlId names the other side.
    EXPECT_EQ(m_room.State().remoteControl, 2);
    EXPECT_EQ(m_room.State().remoteControlId, kAlice);
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("begin-controlled")));

    // Throws away what was sent up to the consent, so the grant found below must come from
    // OnOwnScreenSending: Alice is told once the sending runs, not when the user agrees.
    TakeSent();
    m_room.Control().OnOwnScreenSending(0);
    const auto sent = TakeSent();
    const Loopback::SentCommand *grant = FindSent(sent, SUBCOMMAND_RESPONSTCONTROL);
    ASSERT_NE(grant, nullptr);
    EXPECT_EQ(grant->target, kAlice);
    // A grant carries the byte 1, the id of the granting client and its share value.
    EXPECT_EQ(grant->data, Bytes({1}) + U16(m_self) + U32(kShareValue));

    m_ops.Clear();
    Service().Leave(kConf, kAlice);
    DrainNow();
    EXPECT_EQ(m_room.State().remoteControl, 0);
    EXPECT_EQ(m_room.State().remoteControlId, 0);
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("end-controlled")));
}

// The controlling side: a grant is acted on only for the request this client sent, and the
// control goes to the participant who granted it.
TEST_F(RemoteControlTest, GrantOnlyForThePendingRequest)
{
    // The same payload is used for each grant in this test. Its value 6 turns up again in the
    // "receive" call, while Bob's id in it must have no effect.
    const QByteArray grant = Bytes({1}) + U16(kBob) + U32(6);
    // Nothing has been requested yet, so this grant must change neither the state nor cause a
    // call.
    Receive(kAlice, SUBCOMMAND_RESPONSTCONTROL, grant);
    EXPECT_EQ(m_room.State().remoteControl, 0);
    EXPECT_TRUE(m_ops.calls.isEmpty());

    m_room.Control().SendRequestControl(kAlice, 1);
    auto sent = TakeSent();
    ASSERT_NE(FindSent(sent, SUBCOMMAND_REQUESTCONTROL), nullptr);
    EXPECT_EQ(FindSent(sent, SUBCOMMAND_REQUESTCONTROL)->data, Bytes({1}));
    EXPECT_TRUE(m_room.State().controlRequestPending);

    // Bob was not asked. His grant must also leave the request pending, or Alice's genuine answer
    // below would find nothing to match.
    Receive(kBob, SUBCOMMAND_RESPONSTCONTROL, grant);
    EXPECT_EQ(m_room.State().remoteControl, 0);
    EXPECT_TRUE(m_room.State().controlRequestPending);

    // Alice's grant names Bob's id in its payload: control goes to Alice, who sent it.
    Receive(kAlice, SUBCOMMAND_RESPONSTCONTROL, grant);
    EXPECT_EQ(m_room.State().remoteControl, 1);
    EXPECT_EQ(m_room.State().remoteControlId, kAlice);
    // Taking the grant uses up the pending request, which is why the identical grant further down
    // is not acted on.
    EXPECT_FALSE(m_room.State().controlRequestPending);
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("receive %1 6").arg(kAlice)));

    // Another grant later is not a fresh one.
    m_ops.Clear();
    Receive(kAlice, SUBCOMMAND_RESPONSTCONTROL, grant);
    EXPECT_TRUE(m_ops.calls.isEmpty());

    // Ending it here tells Alice and stops receiving.
    m_room.Control().SendRequestControl(kAlice, 0);
    EXPECT_EQ(m_room.State().remoteControl, 0);
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("stop-receive")));
    sent = TakeSent();
    ASSERT_NE(FindSent(sent, SUBCOMMAND_REQUESTCONTROL), nullptr);
    // Ending control uses the same command as asking for it, with 0 in place of 1 as its data.
    EXPECT_EQ(FindSent(sent, SUBCOMMAND_REQUESTCONTROL)->data, Bytes({0}));
}

// A withdrawal closes the open question only when it comes from the participant who asked.
struct WithdrawCase
{
    const char *name;
    uint16_t withdrawer;
    // The single data byte of the withdrawing command.
    uint8_t value;
    // True when the question survives the command and the user's OK leads to control; false when
    // the question is closed instead.
    bool granted;
};

class RemoteControlWithdrawTest : public RoomFixture,
                                  public ::testing::WithParamInterface<WithdrawCase>
{
};

TEST_P(RemoteControlWithdrawTest, OnlyTheAskerWithdraws)
{
    const WithdrawCase &c = GetParam();
    // The user agrees in each case, so a missing grant can be due to the withdrawal alone.
    m_ops.boxAnswer = IDOK;
    // Runs while the question is open, that is, nested inside the Receive call below, so the
    // dispatcher must cope with a second command before the first has returned.
    m_ops.duringBox = [this, &c] {
        m_room.Dispatcher().OnTransmitCommand(m_self, c.withdrawer, SUBCOMMAND_REQUESTCONTROL,
                                              reinterpret_cast<const uint8_t *>(&c.value), 1);
    };
    Receive(kAlice, SUBCOMMAND_REQUESTCONTROL, Bytes({1}));
    EXPECT_EQ(m_room.State().remoteControl, c.granted ? 2 : 0);
    EXPECT_EQ(m_ops.calls.contains(QStringLiteral("begin-controlled")), c.granted);
    EXPECT_EQ(m_ops.calls.contains(QStringLiteral("close-question 8")), !c.granted);
    // No asker may be left behind, whether the question was answered or withdrawn.
    EXPECT_EQ(m_room.State().askingPeer, 0);
}

// Alice may withdraw in two ways: 0 under her own id, or 2 under the id one above hers. Both close
// the question and leave remoteControl at 0. A 0 from Bob is ignored, so the OK still counts and
// remoteControl becomes 2.
const WithdrawCase kWithdrawCases[] = {
    {"askerCancels", kAlice, 0, false},
    {"askerWithdraws", uint16_t(kAlice + 1), 2, false},
    {"otherCancelIgnored", kBob, 0, true},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Withdraw, RemoteControlWithdrawTest, ::testing::ValuesIn(kWithdrawCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An unanswered request of its own makes the client busy: Alice gets an answer starting with 3 at
// once, and no question box opens.
TEST_F(RemoteControlTest, BusyClientAnswersWithoutAsking)
{
    m_room.Control().SendRequestControl(kBob, 1);
    // Removes the own request to Bob, leaving just the answer to Alice to be looked at.
    TakeSent();
    Receive(kAlice, SUBCOMMAND_REQUESTCONTROL, Bytes({1}));
    EXPECT_TRUE(m_ops.boxes.isEmpty());
    const auto sent = TakeSent();
    const Loopback::SentCommand *answer = FindSent(sent, SUBCOMMAND_RESPONSTCONTROL);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->target, kAlice);
    EXPECT_EQ(answer->data.at(0), 3);
}

// An assistance answer that hands over control asks the user too.
TEST_F(RemoteControlTest, AssistanceControlNeedsConsent)
{
    // The refusal comes first: it must be passed on as "allow 0", with no "allow 1" beside it.
    m_ops.boxAnswer = IDCANCEL;
    Receive(kAlice, SUBCOMMAND_RESPONSEASSIST, Bytes({1}) + U32(0));
    EXPECT_EQ(m_ops.boxes.size(), 1);
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("allow 0")));
    EXPECT_FALSE(m_ops.calls.contains(QStringLiteral("allow 1")));

    m_ops.Clear();
    m_ops.boxAnswer = IDOK;
    Receive(kAlice, SUBCOMMAND_RESPONSEASSIST, Bytes({1}) + U32(0));
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("allow 1")));
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("partner %1 1").arg(kAlice)));
}

// ---- Sharing ----------------------------------------------------------------------------------

class ShareStateTest : public RoomFixture
{
};

// Start and stop must each show in the room's state, in a command to target 0 and in the
// conference data held by the service.
TEST_F(ShareStateTest, OwnScreenShareWritesAndClearsTheSharedData)
{
    BecomePresenter();
    ASSERT_EQ(m_room.Share().StartOwnScreenShare(), 1);
    EXPECT_EQ(m_room.State().screenBroadcast, 1);
    auto sent = TakeSent();
    const Loopback::SentCommand *start = FindSent(sent, SUBCOMMAND_SCREEN);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->target, 0);
    EXPECT_EQ(start->data, Bytes({1}) + U16(m_self) + U32(kShareValue));
    auto data = Service().ConfData(kConf);
    ASSERT_TRUE(data);
    // The unary plus makes a plain value of the field. EXPECT_EQ takes its arguments by reference,
    // which a packed field or a bit-field cannot be bound to.
    EXPECT_EQ(+data->screenSharerId, m_self);
    EXPECT_EQ(+data->screenShareValue, kShareValue);
    EXPECT_TRUE(m_ops.notes.contains(GetLangString(361)));

    m_room.Share().StopOwnScreenShare();
    EXPECT_EQ(m_room.State().screenBroadcast, 0);
    // This replaces the vector that start points into, so start must not be read from here on.
    sent = TakeSent();
    const Loopback::SentCommand *stop = FindSent(sent, SUBCOMMAND_SCREEN);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->target, 0);
    EXPECT_EQ(stop->data.at(0), 0);
    data = Service().ConfData(kConf);
    EXPECT_EQ(+data->screenSharerId, 0);
    EXPECT_EQ(+data->screenShareValue, 0u);
    EXPECT_TRUE(m_ops.notes.contains(GetLangString(364)));
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("restore-room")));
}

// The missing object is noticed before anything happens: the call returns 0, no command goes out
// and the state stays 0.
TEST_F(ShareStateTest, WithoutScreenShareObjectNothingStarts)
{
    m_ops.screenShare = false;
    EXPECT_EQ(m_room.Share().StartOwnScreenShare(), 0);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(m_room.State().screenBroadcast, 0);
}

TEST_F(ShareStateTest, MediaShareWritesAndClearsTheSharerEntry)
{
    BecomePresenter();
    m_room.Share().StartMediaShare();
    // Lets the service finish with the commands before its data is read.
    Service().WaitIdle();
    auto data = Service().ConfData(kConf);
    EXPECT_EQ(+data->mediaSharerId, m_self);
    EXPECT_EQ(+data->mediaSharerState, 1);
    m_room.Share().StopMediaShare();
    Service().WaitIdle();
    data = Service().ConfData(kConf);
    EXPECT_EQ(+data->mediaSharerId, 0);
    EXPECT_EQ(+data->mediaSharerState, 0);
    const auto sent = TakeSent();
    // Nothing was taken between start and stop, so the list holds the commands of both in order
    // and sent[1] belongs to the stop.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].data, QByteArray(16, '\0'));
}

// The viewed screen's stop from somebody else than its sharer needs the chair.
TEST_F(ShareStateTest, ViewedScreenStopsOnlyBySharerOrChair)
{
    Receive(kAlice, SUBCOMMAND_SCREEN, Bytes({1}) + U16(kAlice) + U32(1));
    // 2 means a screen shared by somebody else is being viewed; an own share gives 1.
    ASSERT_EQ(m_room.State().screenBroadcast, 2);
    Receive(kBob, SUBCOMMAND_SCREEN, Bytes({0}) + U16(kBob) + U32(0));
    // Tells a refusal for want of rights from a command that was merely without effect.
    EXPECT_EQ(m_room.Dispatcher().LastResult(), Result::NoRight);
    EXPECT_EQ(m_room.State().screenBroadcast, 2);
    Receive(kAlice, SUBCOMMAND_SCREEN, Bytes({0}) + U16(kAlice) + U32(0));
    EXPECT_EQ(m_room.State().screenBroadcast, 0);
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("stop-receive")));
}

// ---- Participants -----------------------------------------------------------------------------

struct JoinCase
{
    const char *name;
    const char *userName;
    // The name as the notes show it, after any shortening.
    const char *shown;
};

class ParticipantJoinTest : public RoomFixture, public ::testing::WithParamInterface<JoinCase>
{
};

TEST_P(ParticipantJoinTest, NoteAndCountFollowTheParticipants)
{
    const JoinCase &c = GetParam();
    const uint16_t id = 1024;
    // Others may already be in the room, so the count is compared with its value before the join.
    const int before = m_conf->QueryRightsSlot4();
    Service().Join(kConf, Participant(id, c.userName));
    DrainNow();
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("list-add %1").arg(id)));
    EXPECT_EQ(m_ops.count, before + 1);
    // The two-string arg fills %1 and %2 in one pass, then each further arg fills the lowest
    // marker left. A test name with a percent sign followed by a digit would therefore be taken
    // for a marker; "50%s off %d" has none.
    const QString entered = QStringLiteral("%1 %2(%3) %4")
                                .arg(GetLangString(235), QLatin1String(c.shown))
                                .arg(id)
                                .arg(GetLangString(238));
    EXPECT_TRUE(m_ops.notes.contains(entered)) << m_ops.notes.join(QLatin1Char('|')).toStdString();

    m_ops.Clear();
    Service().Leave(kConf, id);
    DrainNow();
    EXPECT_EQ(m_ops.count, before);
    const QString left = QStringLiteral("%1 %2(%3) %4")
                             .arg(GetLangString(202), QLatin1String(c.shown))
                             .arg(id)
                             .arg(GetLangString(241));
    EXPECT_TRUE(m_ops.notes.contains(left)) << m_ops.notes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_ops.calls.contains(QStringLiteral("list-remove %1").arg(id)));
}

// Up to 15 characters a name stays whole. With 16, the first ten and last five remain around three
// dots, so of A to P just the K is lost. The percent signs must come through unchanged, not be
// read as a format.
const JoinCase kJoinCases[] = {
    {"fifteenWhole", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    {"sixteenShortened", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJ...LMNOP"},
    {"percentSignsStayText", "50%s off %d", "50%s off %d"},
    {"thirtyTwoFillTheRecord", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFGHIJ...12345"},
};

INSTANTIATE_TEST_SUITE_P(Names, ParticipantJoinTest, ::testing::ValuesIn(kJoinCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A newcomer is told about the own media file while this client broadcasts it as presenter.
TEST_F(RemoteControlTest, NewcomerLearnsOfOwnMediaShare)
{
    BecomePresenter();
    m_room.State().presenterFlag = true;
    m_room.Share().StartMediaShare();
    // Drops the announcement made when the share started; FindSent returns the first match and
    // would find that one instead of the newcomer's.
    TakeSent();
    Service().Join(kConf, Participant(1032, "Dan"));
    DrainNow();
    const auto sent = TakeSent();
    const Loopback::SentCommand *media = FindSent(sent, SUBCOMMAND_MEDIA);
    ASSERT_NE(media, nullptr);
    // The notice goes to the newcomer's id, not to target 0 as a screen share's start does.
    EXPECT_EQ(media->target, 1032);
    EXPECT_EQ(media->data.at(0), 1);
}

// ---- Texts ------------------------------------------------------------------------------------

TEST(RoomTextTest, FillReplacesPlaceholdersInOnePass)
{
    struct Case
    {
        QString text;
        QStringList values;
        QString expected;
    };
    // An inserted "%s" is not filled again, so "%s and %s" with the values "%s" and "B" gives "%s
    // and B". "%%" becomes one percent sign and uses up no value, "%ls" works like "%s", a
    // placeholder without a value becomes empty, and a surplus value is ignored.
    const Case cases[] = {
        {QStringLiteral("%s asks (%d)"), {QStringLiteral("Ann"), QStringLiteral("8")},
         QStringLiteral("Ann asks (8)")},
        {QStringLiteral("%s and %s"), {QStringLiteral("%s"), QStringLiteral("B")},
         QStringLiteral("%s and B")},
        {QStringLiteral("100%% %ls"), {QStringLiteral("x")}, QStringLiteral("100% x")},
        {QStringLiteral("no value %d"), {}, QStringLiteral("no value ")},
        {QStringLiteral("plain"), {QStringLiteral("x")}, QStringLiteral("plain")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoomText::Fill(c.text, c.values), c.expected) << c.text.toStdString();
}

TEST(RoomTextTest, ShortName)
{
    EXPECT_EQ(RoomText::ShortName(QStringLiteral("123456789012345")),
              QStringLiteral("123456789012345"));
    // One character over the limit: the first ten, three dots and the last five give 18
    // characters, more than the 16 that went in.
    EXPECT_EQ(RoomText::ShortName(QStringLiteral("1234567890123456")),
              QStringLiteral("1234567890...23456"));
}

TEST(RoomTextTest, UserLineNamesTheParticipantAndHisId)
{
    struct Case
    {
        QString lead;
        QString name;
        uint16_t id;
        QString tail;
        QString expected;
    };
    // The spaces and brackets stay even when all texts are empty, giving " (0) ". The id 65535 is
    // the largest the type holds and must not turn negative.
    const Case cases[] = {
        {QStringLiteral("Participant"), QStringLiteral("Ann"), 20008, QStringLiteral("entered"),
         QStringLiteral("Participant Ann(20008) entered")},
        {QStringLiteral("参会者"), QStringLiteral("李四"), 8, QStringLiteral("离开"),
         QStringLiteral("参会者 李四(8) 离开")},
        {QString(), QString(), 0, QString(), QStringLiteral(" (0) ")},
        {QStringLiteral("a"), QStringLiteral("b"), 65535, QStringLiteral("c"),
         QStringLiteral("a b(65535) c")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoomText::UserLine(c.lead, c.name, c.id, c.tail), c.expected) << c.id;
}

} // namespace
