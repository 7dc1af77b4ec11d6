#include "StandInFixture.h"

#include "interfaces/IConfUserManager.h"
#include "interfaces/RecordText.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <cstring>

namespace {

// Gives each test a fresh client that is not yet logged in. Tests log in themselves, since several
// of them check the refusals or the state without a session.
class CsManagerStandInTest : public StandInFixture
{
protected:
    void SetUp() override
    {
        // Overriding replaces the base's SetUp, so it has to be called here, ahead of the creation
        // of the client.
        StandInFixture::SetUp();
        m_cs = Create<ICsManager>();
        ASSERT_TRUE(m_cs);
    }

    // Looks at the code alone and not at the block, which makes it fit as a DrainUntil condition;
    // the contents are checked afterwards with the reader for that code.
    bool HasEntry(const std::vector<CsCommandEntry> &seen, uint32_t code) const
    {
        return std::any_of(seen.begin(), seen.end(),
                           [code](const CsCommandEntry &e) { return e.code == code; });
    }

    ModuleObject<ICsManager> m_cs;
};

// One log-in and its outcome. An expected value of 0 is success, another is the service's refusal
// code; grantedRole counts on success only, as the test returns early after a refusal.
struct CsLoginCase
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores, or GoogleTest rejects it.
    const char *name;
    uint32_t confId;
    const char *user;
    const char *password;
    uint8_t role;
    int expected;
    int grantedRole = -1;   // the role the server grants; -1: the one asked for
};

class CsLoginTest : public CsManagerStandInTest, public ::testing::WithParamInterface<CsLoginCase>
{
};

TEST_P(CsLoginTest, ChecksPasswordDigestsAndRole)
{
    const CsLoginCase &c = GetParam();
    EXPECT_EQ(LoginCs(m_cs.Get(), c.confId, c.user, c.password, c.role), c.expected);
    // A refused log-in must leave neither a queue nor conference information. The return keeps the
    // checks below, which need a session, from running on null pointers.
    if (c.expected != 0) {
        EXPECT_EQ(m_cs->GetCommandQueue(), nullptr);
        EXPECT_EQ(m_cs->GetConfInfo(), nullptr);
        return;
    }
    ASSERT_NE(m_cs->GetCommandQueue(), nullptr);
    ST_CONF_LOGIN_INFO record{};
    ASSERT_EQ(m_cs->GetConfRecord(&record), 0);
    // The unary plus hands GoogleTest a promoted copy instead of a reference to the record's
    // field, and lets an 8-bit value print as a number rather than as a character.
    EXPECT_EQ(+record.confId, c.confId);
    // With grantedRole at -1 the role asked for is expected: 2 for the chair's password on 10001.
    // The conference password on 10002 also asks for 2, but its row sets grantedRole to 0, so 0 is
    // expected.
    EXPECT_EQ(+record.selfRole, c.grantedRole < 0 ? c.role : c.grantedRole);
    EXPECT_NE(+record.selfUserId, 0);
    // User ids are multiples of 8, as are the simulated participants' 1000, 1008 and 1016.
    EXPECT_EQ(record.selfUserId % 8, 0);
    ASSERT_NE(m_cs->GetConfInfo(), nullptr);
    EXPECT_EQ(+m_cs->GetConfInfo()->maxSpeakers, 4);
}

// The rows set two kinds of conference against each other. On 10001 the account's password
// decides, and a name without a password may enter. On 10002 the conference's own password
// decides, so the account password that works on 10001 is refused there with WrongConfPassword. A
// chair role asked for with a plain password is refused on 10001 but lowered to participant on
// 10002.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsLoginTest,
    ::testing::Values(
        CsLoginCase{"AccountPassword", 10001, "user", "user123", 0, 0},
        CsLoginCase{"WrongAccountPassword", 10001, "user", "wrong", 0, Loopback::WrongPassword},
        CsLoginCase{"Guest", 10001, "visitor", "", 0, 0},
        CsLoginCase{"ChairPassword", 10001, "chair", "chair123", 2, 0},
        CsLoginCase{"ChairRoleWithUserPassword", 10001, "user", "user123", 2,
                    Loopback::ChairPasswordRequired},
        CsLoginCase{"ConferencePassword", 10002, "user", "conf123", 0, 0},
        CsLoginCase{"ConferencePasswordInChairRoleEntersAsParticipant", 10002, "guest",
                    "conf123", 2, 0, 0},
        CsLoginCase{"ChairPasswordOnPasswordConference", 10002, "chair", "chair123", 2, 0},
        CsLoginCase{"WrongPasswordInChairRoleOnPasswordConference", 10002, "guest", "nope", 2,
                    Loopback::WrongConfPassword},
        CsLoginCase{"AccountPasswordOnPasswordConference", 10002, "user", "user123", 0,
                    Loopback::WrongConfPassword},
        CsLoginCase{"ClosedConference", 10003, "user", "user123", 0, Loopback::ConfNotJoinable},
        CsLoginCase{"UnknownConference", 4242, "user", "user123", 0, Loopback::ConfNotFound}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CsManagerStandInTest, RefusedLoginCarriesItsDetail)
{
    // Arms a single refusal with a code and a detail number. LoginCs returns the code; the detail,
    // 125, is read from the client through Slot20.
    Service().RefuseNextCsLogin(Loopback::RefusedForNow, 125);
    EXPECT_EQ(LoginCs(m_cs.Get(), kOpenConf, "user", "user123", 0), Loopback::RefusedForNow);
    EXPECT_EQ(m_cs->Slot20(), 125);
    // Only the next log-in is refused.
    EXPECT_EQ(LoginCs(m_cs.Get(), kOpenConf, "user", "user123", 0), 0);
}

// A scenario's conference chooses the room's first layout through the conference record's
// layout bytes; one that names none gives the one-window layout.
TEST_F(CsManagerStandInTest, ConferenceRecordCarriesTheScenariosLayout)
{
    // The three conferences cover a kind without a flag, both together, and neither. What is left
    // out must come through as 0: 20001 gives 1 and 0, 20003 gives 0 and 0.
    ASSERT_TRUE(Service().LoadScenarioJson(R"({"servers": [{"address": "127.0.0.1"}],
        "accounts": [{"name": "user", "password": "user123"}],
        "conferences": [{"id": 20001, "layoutKind": 1}, {"id": 20002, "layoutKind": 7,
                         "layoutFlag": 1}, {"id": 20003}]})"));
    struct Case
    {
        uint32_t confId;
        int kind;
        int flag;
    };
    for (const Case c : {Case{20001, 1, 0}, Case{20002, 7, 1}, Case{20003, 0, 0}}) {
        // One client serves all three conferences in turn, which is why each pass ends with a
        // log-out. The streamed id tells which conference failed.
        ASSERT_EQ(LoginCs(m_cs.Get(), c.confId, "user", "user123", 0), 0) << c.confId;
        ASSERT_NE(m_cs->GetConfInfo(), nullptr);
        EXPECT_EQ(+m_cs->GetConfInfo()->value0, c.kind) << c.confId;
        EXPECT_EQ(+m_cs->GetConfInfo()->value2, c.flag) << c.confId;
        m_cs->Logout();
    }
}

TEST_F(CsManagerStandInTest, NewerServerVersionReportsUpdateServers)
{
    // The service is set up anew after the client was created: the client looks for its server
    // only when Connect is called.
    Service().Reset();
    Loopback::Server server;
    server.version = QStringLiteral("2.0.0");
    server.updateUrl = QStringLiteral("http://127.0.0.1/upgrade.zip");
    server.updateServers = {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")};
    Service().AddServer(server);

    // Connect is given no lengths for these buffers, so each must have the full kConnectTextSize.
    char version[ICsManager::kConnectTextSize];
    char url[ICsManager::kConnectTextSize];
    char digest[ICsManager::kConnectTextSize];
    const ST_UPDATE_SERVER *updates = nullptr;
    // The client calls itself 1.0.0 and the server is 2.0.0, so Connect answers 2 rather than 0,
    // fills the texts and points updates at the list of servers. Index 1 below is the second of
    // the two added.
    ASSERT_EQ(m_cs->Connect(ST_CLIENT_ID{}, "127.0.0.1", 8876, "1.0.0", version, url, digest,
                            &updates),
              2);
    EXPECT_STREQ(version, "2.0.0");
    EXPECT_STREQ(url, "http://127.0.0.1/upgrade.zip");
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(RecordText::Narrow(updates[1].address), QByteArray("127.0.0.3"));

    // No server was added at this address, so the attempt must fail as a connection and not as a
    // version difference.
    EXPECT_EQ(m_cs->Connect(ST_CLIENT_ID{}, "10.9.9.9", 8876, "1.0.0", version, url, digest,
                            &updates),
              Loopback::ConnectionFailed);
}

// The whole road of the default scenario: log in, the simulated participants enter, one of
// them chats (a relayed 0x513 with his id), the connection drops (the stop entry) and comes
// back.
TEST_F(CsManagerStandInTest, DefaultScenarioRoad)
{
    ASSERT_EQ(LoginCs(m_cs.Get(), kOpenConf, "user", "user123", 0), 0);
    // Kept to the end of the test, to be compared with the queue of the later session.
    CsCommandQueue *queue = m_cs->GetCommandQueue();
    ASSERT_NE(queue, nullptr);

    std::vector<CsCommandEntry> seen;
    // The code is tested before the block is read, because the code decides which layout the block
    // has.
    auto chatFromAlice = [](const std::vector<CsCommandEntry> &entries) {
        for (const CsCommandEntry &entry : entries) {
            CsPayload::Transmit transmit;
            if (entry.code == CsCommand::Transmit && CsPayload::ReadTransmit(entry.block, transmit)
                && transmit.header.fromUser == 1000)
                return true;
        }
        return false;
    };
    // Both conditions are needed: with the three entries alone the chat might still be on its way,
    // and the loop over the Transmit entries below would then check nothing.
    ASSERT_TRUE(DrainUntil(queue, seen, [&](const auto &entries) {
        const auto ids = EnteredUsers(entries);
        return ids.size() >= 3 && chatFromAlice(entries);
    }));
    EXPECT_EQ(EnteredUsers(seen), (std::vector<uint16_t>{1000, 1008, 1016}));

    for (const CsCommandEntry &entry : seen) {
        CsPayload::Transmit transmit;
        if (entry.code != CsCommand::Transmit || !CsPayload::ReadTransmit(entry.block, transmit))
            continue;
        EXPECT_EQ(+transmit.header.subCommand, 0x101);
        EXPECT_EQ(+transmit.header.toUser, 0);
        // Four bytes stand before the text, and the check keeps the subtraction below from going
        // negative. Here the text has 16 characters and a zero byte, 17 in all, so the length is
        // 21.
        ASSERT_GE(transmit.length, 4);
        // The scenario's servers speak UTF-8 (text mode 1): the text with one zero byte.
        const QByteArray text(reinterpret_cast<const char *>(transmit.data + 4), transmit.length - 4);
        EXPECT_EQ(text, QByteArray("Hello everybody.", 17));
    }

    IConfUserManager *users = m_cs->GetUserManager();
    ASSERT_NE(users, nullptr);
    // One more than the three ids that entered. Without a log-in the same call gives 0.
    EXPECT_EQ(users->GetServerCount(), 4);
    char16_t name[64];
    // The size is passed in bytes, 128 for these 64 units, while the result counts characters: 3
    // for "Bob".
    EXPECT_EQ(users->GetUserName(1008, name, sizeof(name)), 3);
    EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Bob"));
    EXPECT_EQ(Service().MediaSourceIds(kOpenConf, 1008), (std::vector<uint16_t>{1008}));

    Service().DropConnection();
    // Only the test's own list is emptied, not the queue, so a stop entry that has already arrived
    // is still found by the wait below.
    seen.clear();
    ASSERT_TRUE(DrainUntil(queue, seen, [&](const auto &entries) {
        return HasEntry(entries, CsCommand::Stop);
    }));
    // While the connection is down a log-in with correct details fails too, and with the
    // connection's code rather than a password's.
    EXPECT_EQ(LoginCs(m_cs.Get(), kOpenConf, "user", "user123", 0), Loopback::ConnectionFailed);

    Service().RestoreConnection();
    ASSERT_TRUE(Service().WaitIdle(0));
    ASSERT_EQ(LoginCs(m_cs.Get(), kOpenConf, "user", "user123", 0), 0);
    EXPECT_NE(m_cs->GetCommandQueue(), nullptr);
    // The new session has its own queue. Whoever reads the commands must fetch the pointer again
    // after each log-in instead of keeping the earlier one.
    EXPECT_NE(m_cs->GetCommandQueue(), queue);
}

// Puts a chair and a guest into a conference built here without scripted participants, so that the
// entries in their queues stem from the two clients and from what the test itself scripts.
class TwoClientsTest : public CsManagerStandInTest
{
protected:
    void SetUp() override
    {
        CsManagerStandInTest::SetUp();
        Service().Reset();
        Service().AddServer(Loopback::Server{});
        Loopback::Conference conference;
        conference.id = kOpenConf;
        conference.name = QStringLiteral("Quiet room");
        conference.chairPassword = "chair123";
        Service().AddConference(conference);
        m_other = Create<ICsManager>();
        // The chair enters first, so the guest's arrival is announced in the chair's queue;
        // CommandsAreRelayedWithTheSendersId waits for that entry.
        ASSERT_EQ(LoginCs(m_cs.Get(), kOpenConf, "chair", "chair123", 2), 0);
        ASSERT_EQ(LoginCs(m_other.Get(), kOpenConf, "guest", "", 0), 0);
        ST_CONF_LOGIN_INFO record{};
        m_cs->GetConfRecord(&record);
        // Copied out at once, because the same record is filled again for the guest just below.
        m_chairId = record.selfUserId;
        m_other->GetConfRecord(&record);
        m_guestId = record.selfUserId;
        ASSERT_NE(m_chairId, m_guestId);
    }

    ModuleObject<ICsManager> m_other;
    uint16_t m_chairId = 0;
    uint16_t m_guestId = 0;
};

TEST_F(TwoClientsTest, CommandsAreRelayedWithTheSendersId)
{
    std::vector<CsCommandEntry> chairSeen;
    // Takes the guest's arrival out of the queue first, so that the second wait starts with the
    // commands sent from here on.
    ASSERT_TRUE(DrainUntil(m_cs->GetCommandQueue(), chairSeen, [&](const auto &entries) {
        const auto ids = EnteredUsers(entries);
        return std::find(ids.begin(), ids.end(), m_guestId) != ids.end();
    }));

    const uint8_t payload[] = {1, 2, 3};
    // Target 0 addresses the whole conference, the next command the chair alone. Both must reach
    // the chair, in the order sent and with the guest's id as sender, although SendData is not
    // given one.
    ASSERT_EQ(m_other->SendData(0, 0x134, payload, sizeof(payload)), 0);
    ASSERT_EQ(m_other->SendData(m_chairId, 0x10b, payload, 1), 0);

    std::vector<CsCommandEntry> seen;
    ASSERT_TRUE(DrainUntil(m_cs->GetCommandQueue(), seen, [](const auto &entries) {
        return std::count_if(entries.begin(), entries.end(), [](const CsCommandEntry &e) {
                   return e.code == CsCommand::Transmit;
               }) >= 2;
    }));
    std::vector<CsPayload::Transmit> relayed;
    for (const CsCommandEntry &entry : seen) {
        CsPayload::Transmit transmit;
        if (entry.code == CsCommand::Transmit) {
            ASSERT_TRUE(CsPayload::ReadTransmit(entry.block, transmit));
            EXPECT_EQ(+transmit.header.fromUser, m_guestId);
            relayed.push_back(transmit);
        }
    }
    ASSERT_EQ(relayed.size(), 2u);
    EXPECT_EQ(+relayed[0].header.subCommand, 0x134);
    EXPECT_EQ(+relayed[0].header.toUser, 0);
    EXPECT_EQ(relayed[0].length, 3);
    EXPECT_EQ(+relayed[1].header.subCommand, 0x10b);
    EXPECT_EQ(+relayed[1].header.toUser, m_chairId);

    // The sender does not get its own command back.
    ASSERT_TRUE(Service().WaitIdle(0));
    // The service was idle before this loop, so nothing is still on its way and an emptied queue
    // without a Transmit proves that none was sent back.
    CsCommandEntry entry;
    while (m_other->GetCommandQueue()->TryPop(entry))
        EXPECT_NE(entry.code, CsCommand::Transmit);

    // The service's own record of what it received: two commands, though the first was meant for
    // everyone, so it counts sendings and not deliveries.
    const auto sent = Service().SentCommands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].fromUser, m_guestId);
    EXPECT_EQ(sent[0].data, QByteArray("\x01\x02\x03", 3));
}

TEST_F(TwoClientsTest, SharedDataIsWrittenByOffsetForEveryone)
{
    const uint8_t rights = 3;
    ASSERT_EQ(m_cs->AccessConfData(271, 1, &rights, 1), 0);
    // Both refused writes would end at 1300: 1299 + 1 and 1298 + 2. The second shows that the
    // length counts as well as the offset.
    EXPECT_EQ(m_cs->AccessConfData(1299, 1, &rights, 1), -1);
    EXPECT_EQ(m_cs->AccessConfData(1298, 2, &rights, 1), -1);

    std::vector<CsCommandEntry> seen;
    ASSERT_TRUE(DrainUntil(m_other->GetCommandQueue(), seen, [&](const auto &entries) {
        return HasEntry(entries, CsCommand::ConfDataChanged);
    }));
    // Each change announced must be the one at 271, so a refused write that was announced all the
    // same would fail here.
    for (const CsCommandEntry &entry : seen) {
        if (entry.code != CsCommand::ConfDataChanged)
            continue;
        CsPayload::ConfDataChange change;
        ASSERT_TRUE(CsPayload::ReadConfDataChange(entry.block, change));
        EXPECT_EQ(+change.header.offset, 271);
        ASSERT_EQ(change.length, 1);
        EXPECT_EQ(change.data[0], 3);
    }
    // The value must have reached both the service's shared copy and the record the guest reads,
    // not just the announcement.
    EXPECT_EQ(+Service().ConfData(kOpenConf)->rights271, 3);
    ST_CONF_LOGIN_INFO record{};
    ASSERT_EQ(m_other->GetConfRecord(&record), 0);
    EXPECT_EQ(+record.roomData.rights271, 3);
}

TEST_F(TwoClientsTest, OnlyTheChairAwardsTheFloor)
{
    // The refused award names the chair and the accepted one the guest. As the loop below wants
    // the guest in the floor entries it reads, it would also catch an announcement of the refused
    // award.
    EXPECT_EQ(m_other->AwardSpeak(m_chairId, 2), Loopback::NoRight);
    ASSERT_EQ(m_cs->AwardSpeak(m_guestId, 2), 0);
    std::vector<CsCommandEntry> seen;
    ASSERT_TRUE(DrainUntil(m_other->GetCommandQueue(), seen, [&](const auto &entries) {
        return HasEntry(entries, CsCommand::FloorState);
    }));
    for (const CsCommandEntry &entry : seen) {
        CS_FLOOR_BLOCK floor{};
        if (entry.code == CsCommand::FloorState && CsPayload::ReadFixed(entry.block, floor)) {
            EXPECT_EQ(+floor.userId, m_guestId);
            EXPECT_EQ(+floor.state, 2);
        }
    }
    EXPECT_EQ(m_other->GetUserManager()->Slot10(), 1);
}

TEST_F(TwoClientsTest, LeavingIsAnnounced)
{
    m_other->Logout();
    // The one who leaves loses the queue at once; those who stay learn of it from a UserQuit
    // entry, with one item for the one who left.
    EXPECT_EQ(m_other->GetCommandQueue(), nullptr);
    std::vector<CsCommandEntry> seen;
    ASSERT_TRUE(DrainUntil(m_cs->GetCommandQueue(), seen, [&](const auto &entries) {
        return HasEntry(entries, CsCommand::UserQuit);
    }));
    for (const CsCommandEntry &entry : seen) {
        std::vector<CS_USER_QUIT_ITEM> quits;
        if (entry.code == CsCommand::UserQuit) {
            ASSERT_TRUE(CsPayload::ReadQuitItems(entry.block, quits));
            ASSERT_EQ(quits.size(), 1u);
            EXPECT_EQ(+quits[0].userId, m_guestId);
        }
    }
    EXPECT_EQ(Service().SessionCount(kOpenConf), 1);
}

// A participant who leaves and comes straight back is given his id again; the news of his
// leaving, still on its way, reaches those who were there, never his new login.
TEST_F(TwoClientsTest, LeavingNewsMissesWhoEntersAfterIt)
{
    // Holds the service thread so that the news of the leaving cannot be delivered before the
    // guest is back. Otherwise the order would depend on timing and the test could pass without
    // meeting the case.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The future is captured by value, so the task has its own share of the state. The time limit
    // ends the wait should the log-in below ever depend on this thread, which would otherwise
    // block the test for good.
    Service().RunOnServiceThread(0, [released] {
        released.wait_for(std::chrono::seconds(20));
    });
    m_other->Logout();
    ASSERT_EQ(LoginCs(m_other.Get(), kOpenConf, "guest", "", 0), 0);
    ST_CONF_LOGIN_INFO record{};
    m_other->GetConfRecord(&record);
    // The same id is what makes the case matter: news of this id quitting would look to the new
    // session like its own end.
    EXPECT_EQ(+record.selfUserId, m_guestId);
    // Released only after the second log-in; the idle wait that follows lets the held news go out
    // before the queues are read.
    release.set_value();
    ASSERT_TRUE(Service().WaitIdle(0));

    // Empties the queue and returns the ids that quit. It does not wait, so it may be called only
    // once the service is idle.
    auto quitsOf = [](CsCommandQueue *queue) {
        std::vector<uint16_t> ids;
        CsCommandEntry entry;
        while (queue->TryPop(entry)) {
            std::vector<CS_USER_QUIT_ITEM> quits;
            if (entry.code == CsCommand::UserQuit && CsPayload::ReadQuitItems(entry.block, quits))
                for (const CS_USER_QUIT_ITEM &quit : quits)
                    ids.push_back(quit.userId);
        }
        return ids;
    };
    EXPECT_EQ(quitsOf(m_cs->GetCommandQueue()), std::vector<uint16_t>{m_guestId});
    EXPECT_TRUE(quitsOf(m_other->GetCommandQueue()).empty());
    EXPECT_EQ(Service().SessionCount(kOpenConf), 2);
}

// The scripted events a chair and the participants cause, as later tests of the room use them.
TEST_F(TwoClientsTest, ScriptedEventsReachTheQueue)
{
    // Six events for one participant, each expected as one entry in the chair's queue. Leave comes
    // last, so its UserQuit shows that the others have arrived.
    Loopback::Participant dave;
    dave.userId = 2000;
    dave.name = QStringLiteral("Dave");
    Service().Join(kOpenConf, dave);
    Service().ApplyFloor(kOpenConf, 2000);
    Service().SetPresenter(kOpenConf, 2000, 2, 0);
    Service().ChangeRights(kOpenConf, 2000, 7, 1);
    Service().SendSubCommand(kOpenConf, 2000, m_chairId, 0x132, QByteArray(1, '\0'));
    Service().Leave(kOpenConf, 2000, 10);

    const std::vector<uint32_t> expected{CsCommand::UserEnter, CsCommand::FloorState,
                                         CsCommand::Presenter, CsCommand::UserRight,
                                         CsCommand::Transmit, CsCommand::UserQuit};
    std::vector<CsCommandEntry> seen;
    ASSERT_TRUE(DrainUntil(m_cs->GetCommandQueue(), seen, [&](const auto &entries) {
        return HasEntry(entries, CsCommand::UserQuit);
    }));
    std::vector<uint32_t> codes;
    for (const CsCommandEntry &entry : seen) {
        // Drops the arrivals of the clients themselves, such as the guest's from SetUp. An arrival
        // counts only if its list is exactly 2000; without this the codes would begin with an
        // extra UserEnter.
        const bool ownEntry = entry.code == CsCommand::UserEnter
                              && EnteredUsers({entry}) != std::vector<uint16_t>{2000};
        if (!ownEntry)
            codes.push_back(entry.code);
    }
    // Compares whole lists, so a missing, extra or misplaced entry fails.
    EXPECT_EQ(codes, expected);

    // The guest is not the target of the sub-command.
    ASSERT_TRUE(Service().WaitIdle(0));
    CsCommandEntry entry;
    while (m_other->GetCommandQueue()->TryPop(entry))
        EXPECT_NE(entry.code, CsCommand::Transmit);
}

// The service can feed the client each kind of bad input; the readers refuse them.
TEST_F(TwoClientsTest, BadInputArrivesAsSent)
{
    CsCommandEntry shortBlock{CsCommand::FloorState, 0, CsPayload::Block(5)};
    CsCommandEntry badLength{CsCommand::Transmit, 0,
                             CsPayload::MakeTransmit(0, 8, 0x101, "abcd", 4)};
    const uint16_t tooLong = 200;
    // MakeTransmit writes a correct length for its four data bytes, so the field is overwritten in
    // the finished block: it now claims 200 bytes where 4 follow.
    std::memcpy(badLength.block.data() + offsetof(CS_TRANSMIT_HEADER, length), &tooLong, 2);
    CsCommandEntry unknown{0x777, 5, CsPayload::Block(3)};
    Service().PushCommand(kOpenConf, shortBlock);
    Service().PushCommand(kOpenConf, badLength);
    Service().PushCommand(kOpenConf, unknown);
    // Joins after the three bad entries were pushed, so his arrival marks the end of the wait. His
    // name of 40 characters is longer than the record's field of 32.
    Loopback::Participant longName;
    longName.userId = 3000;
    longName.name = QString(40, QLatin1Char('N'));
    Service().Join(kOpenConf, longName);

    std::vector<CsCommandEntry> seen;
    ASSERT_TRUE(DrainUntil(m_cs->GetCommandQueue(), seen, [&](const auto &entries) {
        const auto ids = EnteredUsers(entries);
        return std::find(ids.begin(), ids.end(), 3000) != ids.end();
    }));
    // Without these flags an entry that never arrived would go unnoticed, since the loop checks
    // only what it finds.
    bool sawShort = false, sawBadLength = false, sawUnknown = false, sawUnterminated = false;
    for (const CsCommandEntry &entry : seen) {
        if (entry.code == CsCommand::FloorState) {
            CS_FLOOR_BLOCK floor{};
            EXPECT_FALSE(CsPayload::ReadFixed(entry.block, floor));
            sawShort = true;
        } else if (entry.code == CsCommand::Transmit) {
            CsPayload::Transmit transmit;
            EXPECT_FALSE(CsPayload::ReadTransmit(entry.block, transmit));
            sawBadLength = true;
        } else if (entry.code == 0x777) {
            EXPECT_FALSE(CsCommand::IsBlockCode(entry.code));
            sawUnknown = true;
        } else if (entry.code == CsCommand::UserEnter) {
            std::vector<ST_USER_ITEM_DEPT> users;
            // The list itself can be read; only the name is bad. It fills the field without a
            // closing zero, and Wide must stop at the field's 32 characters instead of reading on.
            ASSERT_TRUE(CsPayload::ReadUserItems(entry.block, users));
            for (const ST_USER_ITEM_DEPT &user : users) {
                if (user.userId == 3000) {
                    EXPECT_FALSE(RecordText::IsTerminated(user.name));
                    EXPECT_EQ(RecordText::Wide(user.name).size(), 32);
                    sawUnterminated = true;
                }
            }
        }
    }
    EXPECT_TRUE(sawShort && sawBadLength && sawUnknown && sawUnterminated);
}

// Before a log-in, the calls must answer with -1, null or 0. The user manager is there even so,
// which lets callers ask it without a check for null. The closing Logout has no result to compare:
// it only has to return.
TEST_F(CsManagerStandInTest, CallsWithoutALoginFailQuietly)
{
    const uint8_t byte = 1;
    EXPECT_EQ(m_cs->SendData(0, 0x101, &byte, 1), -1);
    EXPECT_EQ(m_cs->AccessConfData(271, 1, &byte, 1), -1);
    EXPECT_EQ(m_cs->GetCommandQueue(), nullptr);
    EXPECT_EQ(m_cs->GetConfRecord(nullptr), -1);
    EXPECT_EQ(m_cs->GetUserManager()->GetServerCount(), 0);
    EXPECT_EQ(m_cs->GetUserManager()->Slot12(8, 1), nullptr);
    m_cs->Logout();
}

} // namespace
