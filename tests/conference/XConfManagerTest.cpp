/*
 * Runs the conference manager against an in-process loopback service and checks both sides: what
 * the manager returns, and what reached the service, read from its journal or its conference data.
 * Most tests log in first, since user id, command queue and participant list exist only after
 * that. The service works on its own thread, so tests wait for it to be idle before reading its
 * data, and drain events before expecting the manager to see a change. Tests that need other
 * limits or versions reset the service and build their own server and conference.
 */
#include "support/ConfTestSupport.h"

#include "conference/ConfParams.h"

#include "foundation/AppSettings.h"
#include "foundation/Md5Hex.h"

#include "platform/Profile.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ConfTest;

namespace {

class XConfManagerTest : public ConfFixture
{
protected:
    // Needs the complete line, arguments included; JournalCount is the one that matches by
    // beginning.
    bool Journaled(const QString &line) const { return Service().Journal().contains(line); }
    // Mainly serves to prove absence or an exact number, which a search for one line cannot do.
    int JournalCount(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : Service().Journal())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// ---- Log-in ------------------------------------------------------------------------------

struct LoginCase
{
    const char *name;
    uint32_t confId;
    const char *password;
    // The rows use 0 for a participant and 2 for the chair, and the role decides which password is
    // compared.
    uint8_t role;
    // Handed over through the owner and not through the log-in call; empty means that the typed
    // password is digested.
    QByteArray preDigested;
    // 0 for success, otherwise the exact code, so that a wrong account, conference or chair
    // password stay distinguishable.
    int expected;
};

class ConfLoginTest : public XConfManagerTest, public ::testing::WithParamInterface<LoginCase>
{
};

TEST_P(ConfLoginTest, SendsThePasswordDigest)
{
    const LoginCase &c = GetParam();
    // Must be set before Login, which reads the owner's value while it builds the request.
    m_owner.preDigested = c.preDigested;
    EXPECT_EQ(Login(c.confId, c.password, c.role), c.expected);
    // A refused log-in leaves no command queue behind, so the queue doubles as a sign of being
    // logged in.
    EXPECT_EQ(m_conf->GetCommandQueue() != nullptr, c.expected == 0);
}

// The same "user123" opens the plain conference, but fails with 0x1008 as a conference password
// and with 0x1014 as the chair's. In preDigestedWins the typed password is wrong, and the digest
// of "secret" still gets in.
INSTANTIATE_TEST_SUITE_P(
    Passwords, ConfLoginTest,
    ::testing::Values(LoginCase{"openConference", kConf, "user123", 0, {}, 0},
                      LoginCase{"wrongAccountPassword", kConf, "nope", 0, {}, 0x1006},
                      LoginCase{"conferencePassword", kPasswordConf, "secret", 0, {}, 0},
                      LoginCase{"wrongConferencePassword", kPasswordConf, "user123", 0, {}, 0x1008},
                      LoginCase{"preDigestedWins", kPasswordConf, "wrong", 0,
                                MD5HexString("secret"), 0},
                      LoginCase{"chair", kConf, "chair123", 2, {}, 0},
                      LoginCase{"wrongChair", kConf, "user123", 2, {}, 0x1014},
                      LoginCase{"unknownConference", 777, "user123", 0, {}, 0x1002}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(XConfManagerTest, LoginFillsTheRecordsAndParameters)
{
    ASSERT_EQ(Login(), 0);
    EXPECT_EQ(m_conf->GetConfId(), kConf);
    EXPECT_STREQ(m_conf->GetConfName(), "Room");
    EXPECT_EQ(m_conf->GetSelfUserId(), 8);
    // A participant: neither a chair kind nor the chair's role.
    EXPECT_FALSE(m_conf->IsConfOpen());
    EXPECT_FALSE(m_conf->IsConfMode2());
    ASSERT_TRUE(m_conf->GetUserMap());
    EXPECT_EQ(m_conf->GetUserMap()->userId, 8);
    EXPECT_TRUE(m_conf->GetUserList());
    EXPECT_EQ(m_conf->QueryRightsSlot4(), 3);
    // The parameters are global, so these values come from the log-in just made and not from the
    // manager object.
    EXPECT_EQ(g_ConfParams.maxSpeakers, 4);
    EXPECT_EQ(g_ConfParams.maxOpenDocs, 12);
    EXPECT_EQ(g_ConfParams.maxFrameWidth, 1920);
    EXPECT_TRUE(Journaled("CsWriteUserData user=8 offset=0 length=32"));

    const QString ini = CConfigManger::Instance().GetClientIniPath();
    // The default of 0 would show a missing entry. The 10 stored here is a separate figure from
    // the 12 open documents in the global parameters.
    EXPECT_EQ(Profile::GetPrivateProfileInt("appinfo", "wMaxOpenDocs", 0, ini), 10);
    EXPECT_EQ(Profile::GetPrivateProfileInt("appinfo", "wMaxWBPages", 0, ini), 20);
}

// Entering an empty conference makes this client write the conference's starting switches.
TEST_F(XConfManagerTest, FirstParticipantWritesTheDefaults)
{
    ASSERT_EQ(Login(kEmptyConf), 0);
    // The defaults are applied on the service's side after Login has returned, so reading at once
    // could find the old data.
    Service().WaitIdle();
    const auto data = Service().ConfData(kEmptyConf);
    ASSERT_TRUE(data);
    // flags22 0x89, flags23 0x13, flags25 0x01 in the loopback's information record.
    EXPECT_EQ(data->switch270, 1);
    EXPECT_EQ(data->switch272, 1);
    EXPECT_EQ(data->rights271, 3);
}

TEST_F(XConfManagerTest, LaterParticipantLeavesTheDefaults)
{
    ASSERT_EQ(Login(), 0);
    Service().WaitIdle();
    // Counts every write, whatever its offset; someone already present means the shared data is
    // theirs and must not be overwritten.
    EXPECT_EQ(JournalCount("AccessConfData"), 0);
    EXPECT_EQ(Service().ConfData(kConf)->rights271, 0);
}

TEST_F(XConfManagerTest, LeftOverOwnScreenSharingIsCleared)
{
    // The own id will be 8; the shared data still names it as the screen sharer.
    Service().WriteConfData(kConf, 0, QByteArray("\x08\x00\x01\x02\x03\x04", 6));
    // The stale record has to be in place before the log-in, or there would be nothing to clear.
    Service().WaitIdle();
    ASSERT_EQ(Login(), 0);
    Service().WaitIdle();
    // The write spans all six bytes planted above: the two of the id, 08 00 for user 8, and the
    // four behind it.
    EXPECT_TRUE(Journaled("AccessConfData from=8 offset=0 length=6"));
    EXPECT_EQ(Service().ConfData(kConf)->screenSharerId, 0);
}

TEST_F(XConfManagerTest, RefusedForNowCarriesTheSeconds)
{
    // Applies to the next log-in only: code 0x1000 with 90 seconds, which must come back as the
    // result and the detail.
    Service().RefuseNextCsLogin(0x1000, 90);
    uint16_t detail = 0;
    EXPECT_EQ(m_conf->LoginConf("127.0.0.1", 8876, kConf, "user", "user123", &detail, 0, 0),
              0x1000);
    EXPECT_EQ(detail, 90);
    EXPECT_EQ(m_conf->GetCommandQueue(), nullptr);
}

TEST_F(XConfManagerTest, ConnectionStepResults)
{
    QString message;
    EXPECT_EQ(m_conf->ConnectCS("127.0.0.1", message, 8876), 0);
    EXPECT_TRUE(message.isEmpty());

    // The first connection succeeded, so the failure that follows is due to the lost server and
    // not to the address.
    Service().DropConnection();
    Service().WaitIdle();
    EXPECT_EQ(m_conf->ConnectCS("127.0.0.1", message, 8876), -1);
    EXPECT_EQ(message, GetLangString(1864));
    // With the continue flag the log-in is tried anyway (and fails as the server is away).
    EXPECT_EQ(Login(kConf, "user123", 0, 0), -1);
    // Both calls return -1, so the flag makes no visible difference without a server; the version
    // test below shows where it does.
    EXPECT_EQ(Login(kConf, "user123", 0, 1), -1);
}

TEST_F(XConfManagerTest, OtherServerVersion)
{
    // Removes the fixture's server and conference as well, which is why both are added again
    // before connecting.
    Service().Reset();
    Loopback::Server server;
    server.version = QStringLiteral("9.9.9");
    server.updateServers = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")};
    Service().AddServer(server);
    Loopback::Conference conf;
    conf.id = kConf;
    Service().AddConference(conf);

    QString message;
    EXPECT_EQ(m_conf->ConnectCS("127.0.0.1", message, 8876), -4);
    EXPECT_EQ(message, GetLangString(1861));
    EXPECT_EQ(m_conf->GetServerCount(), 2);
    EXPECT_EQ(m_conf->GetUpdateServers().size(), 2u);
    EXPECT_EQ(m_conf->GetServerVersion(), "9.9.9");

    // The last argument is the continue flag: with 0 the version mismatch ends the log-in with -4,
    // with 1 it goes on and succeeds.
    EXPECT_EQ(Login(kConf, "x", 0, 0), -4);
    EXPECT_EQ(Login(kConf, "x", 0, 1), 0);
}

TEST_F(XConfManagerTest, SameVersionConnectsEvenWithUpdateServers)
{
    Service().Reset();
    Loopback::Server server;
    // Copied from the application's own version, so the test holds for any build and only the
    // update server remains as a possible reason to refuse.
    server.version = QString::fromLatin1(g_AppInfo.szVersion);
    server.updateServers = {QStringLiteral("10.0.0.1")};
    Service().AddServer(server);
    QString message;
    EXPECT_EQ(m_conf->ConnectCS("127.0.0.1", message, 8876), 0);
    EXPECT_EQ(m_conf->GetServerCount(), 1);
}

// ---- Floor, rights and the shared data ------------------------------------------------------

TEST_F(XConfManagerTest, SixFlagsGoSecondFirst)
{
    // Six different values make any change of order visible; only the first two trade places.
    m_conf->SetSixFlags(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(Journaled("CsSetSixFlags 2 1 3 4 5 6"));
}

TEST_F(XConfManagerTest, AwardSpeakSendsTheUserIdOfTheMediaId)
{
    ASSERT_EQ(Login(kConf, "chair123", 2), 0);
    EXPECT_TRUE(m_conf->IsConfMode2());
    // Media id 43 is channel 3 of user 40: ids step by eight, and the remainder is dropped before
    // sending.
    m_conf->AwardSpeek(43, 2);
    EXPECT_TRUE(Journaled("AwardSpeak user=40 status=2"));
}

TEST_F(XConfManagerTest, SpeakerLimitShowsAMessageAndSendsNothing)
{
    Service().Reset();
    Service().AddServer(Loopback::Server());
    Loopback::Conference conf;
    conf.id = kConf;
    conf.chairPassword = "chair123";
    // Alice already speaks with status 2, so a limit of 1 is used up before the chair does
    // anything.
    conf.maxSpeakers = 1;
    Service().AddConference(conf);
    Service().AddParticipant(kConf, Participant(kAlice, "Alice", 2));
    Service().AddParticipant(kConf, Participant(kBob, "Bob", 0));
    ASSERT_EQ(Login(kConf, "chair123", 2), 0);

    m_conf->AwardSpeek(kBob, 2);
    m_conf->ConfirmAndSend();
    EXPECT_EQ(JournalCount("AwardSpeak"), 0);
    EXPECT_EQ(JournalCount("ApplyFloor"), 0);
    // One message from awarding Bob and one from the chair's own request; the text names the
    // limit, hence the '1'.
    ASSERT_EQ(m_owner.messages.size(), 2);
    EXPECT_TRUE(m_owner.messages[0].contains('1'));

    // Taking the floor away is always allowed.
    m_conf->AwardSpeek(kAlice, 0);
    // The limit still stands at this point, so status 0 must bypass the check or a full floor
    // could not be cleared.
    EXPECT_TRUE(Journaled("AwardSpeak user=1000 status=0"));
}

TEST_F(XConfManagerTest, ApplyAndWithdrawTheFloor)
{
    ASSERT_EQ(Login(), 0);
    m_conf->ConfirmAndSend();
    EXPECT_TRUE(Journaled("ApplyFloor id=8 apply=1"));
    // The second call chooses between apply and withdraw by the own user's record. Without this
    // refresh it would still see the state from before the application.
    m_conf->RefreshSelf();
    ASSERT_EQ(m_conf->IsUserFlag79Set(), 1);
    m_conf->ConfirmAndSend();
    EXPECT_TRUE(Journaled("ApplyFloor id=8 apply=0"));
}

TEST_F(XConfManagerTest, AwardAllSpeakersTakesTheFloorFromEligibleSpeakers)
{
    Service().Reset();
    Service().AddServer(Loopback::Server());
    Loopback::Conference conf;
    conf.id = kConf;
    conf.chairPassword = "chair123";
    Service().AddConference(conf);
    Service().AddParticipant(kConf, Participant(1000, "speaking", 2));
    Service().AddParticipant(kConf, Participant(1008, "applying", 1));
    Service().AddParticipant(kConf, Participant(1016, "silent", 0));
    Loopback::Participant observer = Participant(1024, "observer", 2);
    // The observer has the same status 2 as the first participant and differs in kind, which alone
    // keeps him out.
    observer.kind = 5;
    Service().AddParticipant(kConf, observer);
    ASSERT_EQ(Login(kConf, "chair123", 2), 0);

    m_conf->AwardAllSpeakers();
    EXPECT_TRUE(Journaled("AwardSpeak user=1000 status=0"));
    EXPECT_TRUE(Journaled("AwardSpeak user=1008 status=0"));
    // Two for the speaker and the applicant; the silent participant and the observer bring no
    // further line.
    EXPECT_EQ(JournalCount("AwardSpeak"), 2);
}

TEST_F(XConfManagerTest, MarqueeIsWrittenWithItsLengthByte)
{
    ASSERT_EQ(Login(), 0);
    const QByteArray text(300, 'm');
    m_conf->SetMarqueeText(text.constData(), int(text.size()));
    Service().WaitIdle();
    // One length byte plus at most 241 of the 300 characters gives 242, starting at offset 13.
    EXPECT_TRUE(Journaled("AccessConfData from=8 offset=13 length=242"));
    EXPECT_EQ(Service().ConfData(kConf)->marqueeLength, 241);

    Settle();
    // The literal is split because a, b and c are hex digits and would otherwise be taken into the
    // \x03 escape.
    Service().WriteConfData(kConf, 13, QByteArray("\x03" "abc", 4));
    DrainNow();
    char blob[8] = {};
    // The smaller of buffer and text decides: room for 2 gives "ab", room for 8 gives all 3.
    EXPECT_EQ(m_conf->GetSharedBlob(blob, 2), 2);
    EXPECT_EQ(QByteArray(blob, 2), "ab");
    EXPECT_EQ(m_conf->GetSharedBlob(blob, 8), 3);

    // Null with length 0 clears the text by writing the length byte alone; the old characters
    // behind it no longer count.
    m_conf->SetMarqueeText(nullptr, 0);
    Service().WaitIdle();
    EXPECT_TRUE(Journaled("AccessConfData from=8 offset=13 length=1"));
    EXPECT_EQ(Service().ConfData(kConf)->marqueeLength, 0);
}

TEST_F(XConfManagerTest, MarqueeLengthByteBeyondItsFieldIsBounded)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    // The length byte claims 255, but the field holds 241. Trusting it would return 14 of the 'z'
    // bytes as well.
    QByteArray bytes(1, char(255));
    bytes.append(QByteArray(241, 'q'));
    bytes.append(QByteArray(15, 'z'));   // the reserved bytes behind the field
    Service().WriteConfData(kConf, 13, bytes);
    DrainNow();
    // Larger than the claimed 255, so the buffer size cannot be what limits the result to 241.
    char blob[300] = {};
    EXPECT_EQ(m_conf->GetSharedBlob(blob, 300), 241);
    EXPECT_EQ(QByteArray(blob, 241), QByteArray(241, 'q'));
}

TEST_F(XConfManagerTest, ConferenceSwitchesAreWrittenOnTheServerAndReadAfterTheRefresh)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    m_conf->SetConfByte270(1);
    m_conf->SetConfByte271(3);
    m_conf->SetConfByte272(1);
    // Setting writes to the service only. The manager's own copy still has the old value until the
    // events are drained.
    EXPECT_FALSE(m_conf->IsConfByte272Set());
    EXPECT_EQ(DrainNow(), 0);
    EXPECT_TRUE(m_conf->IsConfByte272Set());
    // The 3 written above sets the two lowest bits, so both of these must hold.
    EXPECT_TRUE(m_conf->HasConfBit0());
    EXPECT_TRUE(m_conf->HasConfBit1());
    EXPECT_TRUE(m_conf->IsConfFlagSet());
    EXPECT_FALSE(m_conf->HasConfFlag274());
}

TEST_F(XConfManagerTest, OpeningAMediaId)
{
    ASSERT_EQ(Login(), 0);
    // Despite its name this call opens or closes a media id. Id 0 does nothing, the own channel 9
    // is told to the handler, and another participant's 1001 is requested from the service.
    m_conf->IsValidMediaId(0, 1);
    m_conf->IsValidMediaId(9, 1);      // own channel 1
    m_conf->IsValidMediaId(1001, 1);   // another participant's
    m_conf->IsValidMediaId(1001, 0);
    // Exact comparison: four calls may give just these two notifications, in this order.
    EXPECT_EQ(m_handler.calls,
              (QStringList{"OnUserStateNotify(9,0,123)", "OnUserStateNotify(1001,0,0)"}));
    EXPECT_TRUE(Journaled("CsSlot21 media=1001"));
    // The entry made by opening is still there after the closing call.
    EXPECT_EQ(m_conf->FindMediaEntry(1001), (XConfManager::MediaEntry{1, 0, 0}));

    m_conf->SetUserRight(1002, 1, nullptr);
    m_conf->SetUserRight(0, 1, nullptr);
    // Being the last entry also shows that the call for id 0 added nothing after it.
    EXPECT_EQ(m_handler.calls.last(), "OpenSourceInWindow(1002,0,123,null)");
}

TEST_F(XConfManagerTest, MediaRequestMap)
{
    // Adding the same id twice keeps one entry; the second call must not fail or create a
    // duplicate.
    m_conf->AddMediaEntry(17);
    m_conf->AddMediaEntry(17);
    m_conf->FindUserLocked(17, 255, 4, 1);
    // 255 leaves the first field at the 1 it got when added, while 4 and 1 replace the other two.
    EXPECT_EQ(m_conf->FindMediaEntry(17), (XConfManager::MediaEntry{1, 4, 1}));
    // Updating an unknown id must not create it.
    m_conf->FindUserLocked(18, 1, 1, 1);
    EXPECT_FALSE(m_conf->FindMediaEntry(18));
    // Returns 0 and removes the entry once its fields were filled in; the fresh entry 25 below
    // returns 1, and does so again when asked twice.
    EXPECT_EQ(m_conf->UpdateUserLocked(17), 0);
    EXPECT_FALSE(m_conf->FindMediaEntry(17));
    m_conf->AddMediaEntry(25);
    EXPECT_EQ(m_conf->UpdateUserLocked(25), 1);
    EXPECT_EQ(m_conf->UpdateUserLocked(25), 1);
    m_conf->AddMediaEntry(33);
    m_conf->RemoveMediaEntry(33);
    EXPECT_FALSE(m_conf->FindMediaEntry(33));
}

TEST_F(XConfManagerTest, ParticipantLookUps)
{
    ASSERT_EQ(Login(), 0);
    QString name;
    EXPECT_EQ(m_conf->GetUserName(kAlice, name), 5);
    EXPECT_EQ(name, "Alice");
    // A channel id finds its user too: Bob's id plus 3 gives his name.
    EXPECT_EQ(m_conf->FormatUserInfo(kBob + 3), "Bob");
    EXPECT_EQ(m_conf->GetUserName(4242, name), 0);
    // The string still held "Alice" from above, so a failed look-up has to clear it as well as
    // return 0.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(m_conf->GetServerList().size(), 3u);
    EXPECT_FALSE(m_conf->HasUsers());
}

// The server's list changes on its own thread while the room reads it: a crowd coming in while
// the list is read again and again never takes the own user (the last one listed) out of a read.
TEST_F(XConfManagerTest, AListReadWhileACrowdComesInKeepsEveryoneAlreadyThere)
{
    ASSERT_EQ(Login(), 0);
    constexpr int kCrowd = 400;
    for (int i = 0; i < kCrowd; ++i) {
        Loopback::Participant guest;
        // Steps of eight keep each guest's channel ids apart from the next one's. The last is 2000
        // + 8 * 399 = 5192, well within 16 bits.
        guest.userId = uint16_t(2000 + 8 * i);
        guest.name = QStringLiteral("Guest %1").arg(i);
        Service().Join(kConf, guest);
    }
    int reads = 0;
    std::vector<std::size_t> incomplete;
    // Reads without waiting on purpose, so that reads fall between the joins the service is still
    // working through.
    for (;;) {
        const std::vector<ST_USER_ITEM_DEPT> users = m_conf->GetServerList();
        ++reads;
        const bool hasSelf = std::any_of(users.begin(), users.end(),
                                         [](const ST_USER_ITEM_DEPT &u) { return u.userId == 8; });
        if (!hasSelf)
            incomplete.push_back(users.size());
        // The three participants there from the start plus 400 guests: at 403 the crowd is
        // complete.
        if (users.size() == std::size_t(3 + kCrowd))
            break;
        // Turns a crowd that fails to arrive into a failed test instead of an endless loop.
        ASSERT_LT(reads, 1000000) << "the crowd never came in whole";
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(incomplete.empty()) << incomplete.size() << " of " << reads
                                    << " reads without the own user, the first with "
                                    << incomplete.front() << " participants";
}

TEST_F(XConfManagerTest, ChairPasswordAndPasswordChange)
{
    ASSERT_EQ(Login(), 0);
    // Despite its name this applies for the chair with the given password; a participant becomes
    // chair without a new log-in.
    EXPECT_EQ(m_conf->GetUserText("chair123"), 0);
    EXPECT_TRUE(Journaled("ApplyChair id=8 granted"));
    EXPECT_EQ(m_conf->ChangePassword("a", "b", "b"), 0);
    // The journal shows the account name from the log-in, which the caller did not pass here.
    EXPECT_TRUE(Journaled("CsSlot17 name=user"));
}

TEST_F(XConfManagerTest, WithoutTheLibraryNothingFails)
{
    // An empty module object stands for a library that could not be loaded. This manager is
    // separate from the fixture's, which is not used here.
    XConfManager conf(ModuleObject<ICsManager>{}, &m_owner);
    QString message;
    EXPECT_EQ(conf.ConnectCS("127.0.0.1", message, 8876), -1);
    // The continue flag is set and the detail pointer is null; the call must still return -1
    // without touching either.
    EXPECT_EQ(conf.LoginConf("127.0.0.1", 8876, kConf, "user", "user123", nullptr, 0, 1), -1);
    EXPECT_EQ(conf.OnCsCommand(), -1);
    EXPECT_EQ(conf.SendConfCommand(0, 0x120, nullptr, 0), -1);
    EXPECT_EQ(conf.SendChannelCommand(43), -1);
    EXPECT_EQ(conf.SendFormattedCommand("10.0.0.1", 1), -1);
    EXPECT_EQ(conf.ReadUserData("a", "b", kConf, nullptr, nullptr), -1);
    // These return nothing, so getting through them without a crash is the test.
    conf.ConfirmAndSend();
    conf.AwardAllSpeakers();
    conf.SetSixFlags(1, 2, 3, 4, 5, 6);
    conf.Logout();
    // Without a log-in the queries give neutral values, 0 or an empty record.
    EXPECT_EQ(conf.GetSelfUserId(), 0);
    EXPECT_FALSE(conf.GetUserMap());
    EXPECT_EQ(conf.QueryRightsSlot4(), 0);
    EXPECT_TRUE(Service().SentCommands().empty());
}

} // namespace
