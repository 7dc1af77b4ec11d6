/*
 * Checks how a conference is entered: two tables pin the pure mapping functions, and a fixture
 * drives CJoinConfHander from log-in parameters through the fetched list to an open or refused
 * room. The fixture puts fake web and messaging managers and a real XMainFrame behind the
 * program's globals, and the loopback service answers the conference log-in. Message, question,
 * password and upgrade sinks stand in for user dialogs, so tests read the outcome from recorded
 * texts and counters. A test first shapes the servers or the next refusal, then calls Join, then
 * an entering call. Tests that run real windows drive them from timers, because the call under
 * test does not return while they are open.
 */
#include "LoopbackService.h"
#include "support/FakeModules.h"

#include "app/CoreGlobals.h"
#include "app/JoinConfHander.h"
#include "common/TestSupport.h"
#include "login/DlgConfList.h"
#include "login/DlgLogin.h"
#include "login/DlgTransSvr.h"
#include "support/FakeSpeedTest.h"
#include "conference/LoginErrorText.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "interfaces/RecordText.h"
#include "platform/Profile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

// Both conferences are put in the fake list by the fixture, but the tests enter only kOpen, which
// is also Join's default.
constexpr uint32_t kOpen = 10001;
constexpr uint32_t kOther = 10002;

// One instance serves every test, so whatever a test loads or arms here lasts until Reset, which
// TearDown calls.
LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// ---- The join mode decides the log-in role --------------------------------------------------

struct RoleCase
{
    int joinMode;
    // Matters for modes 1 and 5 only: with the flag set they give role 1, without it role 2.
    bool noChairPassword;
    uint8_t role;
};

class JoinRoleTable : public ::testing::TestWithParam<RoleCase>
{
};

TEST_P(JoinRoleTable, RoleFollowsTheJoinMode)
{
    const RoleCase &c = GetParam();
    EXPECT_EQ(CJoinConfHander::JoinRole(c.joinMode, c.noChairPassword), c.role);
}

// Modes 0 and 2 appear with both flag values to show that the flag does not touch them: 0 stays
// role 0, 2 stays role 2. Mode 9 stands for a number with no role of its own and falls back to 0.
INSTANTIATE_TEST_SUITE_P(Modes, JoinRoleTable,
                         ::testing::Values(RoleCase{0, false, 0}, RoleCase{0, true, 0},
                                           RoleCase{1, true, 1}, RoleCase{5, true, 1},
                                           RoleCase{1, false, 2}, RoleCase{5, false, 2},
                                           RoleCase{2, false, 2}, RoleCase{2, true, 2},
                                           RoleCase{3, false, 0}, RoleCase{4, true, 0},
                                           RoleCase{9, false, 0}));

// ---- The result code decides the message ----------------------------------------------------

TEST(LoginErrorTable, EveryCodeHasItsText)
{
    struct Case
    {
        int code;
        // Looked at for 0x8007 only: type 2 gives text 1948, while 0 and -1 give 1801. The other
        // rows pass -1.
        int type;
        unsigned text;
    };
    // The last row holds codes without a text of their own, which share the fallback 1819; 0 is
    // among them. Some texts serve two codes, such as 1804 for 0x8009 and 0x8015, so equal numbers
    // are no copying slip.
    const std::vector<Case> cases = {
        {-1, -1, 1864},     {-2, -1, 1831},     {0x1000, -1, 3130}, {0x1002, -1, 1765},
        {0x1004, -1, 1768}, {0x1006, -1, 1771}, {0x1008, -1, 1774}, {0x100A, -1, 1948},
        {0x1012, -1, 1777}, {0x1014, -1, 1780}, {0x1016, -1, 1783}, {0x1018, -1, 1786},
        {0x1036, -1, 970},  {0x8001, -1, 1789}, {0x8002, -1, 1792}, {0x8003, -1, 1795},
        {0x8005, -1, 1798}, {0x8007, 2, 1948},  {0x8007, 0, 1801},  {0x8007, -1, 1801},
        {0x8009, -1, 1804}, {0x800B, -1, 1807}, {0x800D, -1, 1810}, {0x800F, -1, 1813},
        {0x8011, -1, 1816}, {0x8013, -1, 1951}, {0x8015, -1, 1804}, {0x8017, -1, 2608},
        {0x1003, -1, 1819}, {0x8004, -1, 1819}, {-4, -1, 1819},     {0, -1, 1819},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row. The code is
    // printed in hex, so -4 shows as fffffffc.
    for (const Case &c : cases)
        EXPECT_EQ(LoginErrorTextId(c.code, c.type), c.text) << std::hex << c.code;
}

// ---- Entering a conference through the controller on the loopback service -------------------

class JoinConfEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();
        ASSERT_TRUE(Service().LoadScenario(LoopbackService::DefaultScenarioPath()));
        // The globals are saved before the fakes replace them, so TearDown can hand back what was
        // there.
        m_savedWeb = g_pWebManager;
        m_savedIm = g_pImManager;
        g_pWebManager = &m_web;
        g_pImManager = &m_im;
        m_frame = std::make_unique<XMainFrame>();
        // A plain pointer to the frame that m_frame owns; TearDown clears it before the frame is
        // destroyed.
        g_pdlgMain = m_frame.get();
        m_handler = std::make_unique<CJoinConfHander>(ModuleObject<IDsManager>(&m_ds, nullptr),
                                                      false);
        // Drops the first argument and keeps the text, in order of arrival, so a test can demand
        // one exact message or none.
        m_handler->SetMessageSink(
            [this](const QString &, const QString &text) { m_messages << text; });
        // m_answer is read when the question comes, so a test can change it between two entries
        // with the same handler.
        m_handler->SetQuestionSink([this](const QString &, const QString &text) {
            m_questions << text;
            return m_answer;
        });
        // An empty m_chairPassword plays the user cancelling: the sink returns false. The count
        // goes up in both cases.
        m_handler->SetChairPasswordSink([this](QString &password) {
            ++m_chairAsked;
            password = m_chairPassword;
            return !m_chairPassword.isEmpty();
        });
        // Only counts, so accepting an upgrade in a test starts nothing unless the test sets
        // another starter.
        m_handler->SetUpgradeStarter([this] { ++m_upgrades; });
        m_ds.items = {FakeDsManager::Item(kOpen, "Open"), FakeDsManager::Item(kOther, "Other")};
        // Gives the fake data server the loopback service's servers for kOpen. Tests then empty or
        // extend m_ds.servers to choose between no server, one server and the relay choice.
        Service().DsServerList(kOpen, m_ds.servers);
    }
    void TearDown() override
    {
        // The room goes first, while the handler, the fakes and the loopback service it may still
        // use are all in place.
        m_frame->CloseRoom(false);
        // The web lists' late threads end before the fake web manager goes.
        m_handler->StopRefreshThreads();
        EXPECT_TRUE(m_handler->WebLists().WaitThreadsEnded(30000));
        // The handler goes before the frame, and the global is cleared in between, so neither is
        // left pointing at a destroyed frame.
        m_handler.reset();
        g_pdlgMain = nullptr;
        m_frame.reset();
        g_pWebManager = m_savedWeb;
        g_pImManager = m_savedIm;
        // Drops the scenario and anything still armed, so the next test does not inherit it.
        Service().Reset();
    }

    // Brings the handler up to the point of entering but does not enter. The type is the join mode
    // and goes in twice, with the parameters and with the list fetch; both must agree. A failed
    // ASSERT here ends Join alone, not the test that called it.
    void Join(uint8_t type, uint32_t confId = kOpen, const QString &name = "user",
              const QString &password = "user123")
    {
        ST_LOGIN_PARAM param;
        param.SetServer("127.0.0.1");
        param.SetUserName(name);
        param.SetPassword(password);
        param.type = type;
        m_handler->SetJoinParams(0, param, {});
        ASSERT_TRUE(m_handler->FetchConfList(0, "127.0.0.1", name.toUtf8(), password.toUtf8(),
                                             type));
        ASSERT_NE(m_handler->FindConfById(confId), nullptr);
    }

    FakeDsManager m_ds;
    FakeWebManager m_web;
    FakeImManager m_im;
    std::unique_ptr<XMainFrame> m_frame;
    std::unique_ptr<CJoinConfHander> m_handler;
    QStringList m_messages;
    QStringList m_questions;
    // Cancel is the default, so an upgrade starts only in a test that sets IDOK.
    int m_answer = IDCANCEL;
    int m_chairAsked = 0;
    QString m_chairPassword;
    int m_upgrades = 0;
    IWebManager *m_savedWeb = nullptr;
    IImManager *m_savedIm = nullptr;
};

} // namespace

TEST_F(JoinConfEntryTest, OneServerEntersTheRoomWithTheJoinModesRole)
{
    Join(0);
    EXPECT_EQ(m_handler->EnterConfRoom(), 1);
    EXPECT_EQ(m_handler->IsRoomEntered(), 1);
    EXPECT_TRUE(m_frame->IsRoomVisible());
    EXPECT_EQ(m_frame->GetRole(), 0);
    EXPECT_EQ(m_frame->GetConfId(), kOpen);
    // Mode 0 needs no chair password, and one server needs no relay choice, so the entry runs
    // straight through.
    EXPECT_EQ(m_chairAsked, 0);
    EXPECT_EQ(m_ds.serverListCalls, 1);
    EXPECT_TRUE(m_messages.isEmpty());
}

// The program's frame makes the screen-sharing object when the room first asks for it (the
// data servers' log-in, a second after the room opened at the latest), and the room logs in to
// the screen-sharing server with it once.
TEST_F(JoinConfEntryTest, TheEnteredRoomLogsInToTheScreenSharingServer)
{
    Join(0);
    ASSERT_EQ(m_handler->EnterConfRoom(), 1);
    // The trailing space in the pattern keeps out journal entries whose names merely begin with
    // ScreenLogin.
    const auto screenLogins = [] {
        return Service().Journal().filter(QRegularExpression(QStringLiteral("^ScreenLogin "))).size();
    };
    ASSERT_TRUE(TestSupport::WaitFor([&] { return screenLogins() > 0; }, 10000));
    EXPECT_EQ(screenLogins(), 1);
    EXPECT_TRUE(m_frame->HasScreenShare());
}

TEST_F(JoinConfEntryTest, NoServerShowsItsMessageAndTheListStays)
{
    m_ds.servers.clear();
    Join(0);
    EXPECT_EQ(m_handler->EnterConfRoom(), -1);
    EXPECT_EQ(m_handler->IsRoomEntered(), 0);
    EXPECT_FALSE(m_frame->IsRoomVisible());
    EXPECT_EQ(m_messages, QStringList{GetLangString(43)});
}

TEST_F(JoinConfEntryTest, FailedServerQueryEntersNothingSilently)
{
    // The server list stays filled, so the result code alone must stop the entry. As a log-in
    // result 0x8001 would have text 1789, but here it comes from the server query and no message
    // is shown.
    m_ds.serverListResult = 0x8001;
    Join(0);
    EXPECT_EQ(m_handler->EnterConfRoom(), -1);
    EXPECT_FALSE(m_frame->IsRoomVisible());
    EXPECT_TRUE(m_messages.isEmpty());
}

// Several servers: the relay choice runs between the list and the room; Back returns with
// nothing entered and the dialog gone, Next enters through the selected server.
TEST_F(JoinConfEntryTest, SeveralServersRunTheRelayChoice)
{
    // A copy of the first server with another media address is enough to make a second relay.
    ST_SERVER_ADDR other = m_ds.servers.front();
    RecordText::SetNarrow(other.mediaAddress, "10.9.9.9");
    m_ds.servers.push_back(other);
    FakeSpeedTests speed;
    // Only the added address gets figures, yet the room is expected on the first server's address
    // further down.
    speed.figures[0] = {{"10.9.9.9", {90, 0}}};
    m_handler->SetSpeedTestSource(&speed);
    // Must be armed before EnterConfRoom, which stays inside the dialog until the action closes
    // it. The dialog is looked up when the timer fires, since it does not exist yet when the timer
    // is set.
    const auto whileShown = [this](std::function<void(CDlgTransSvr &)> act) {
        QTimer::singleShot(200, [this, act] {
            if (CDlgTransSvr *dialog = m_handler->RelayDialog())
                act(*dialog);
        });
    };
    Join(0);
    whileShown([](CDlgTransSvr &dialog) { dialog.OnBack(); });
    EXPECT_EQ(m_handler->EnterConfRoom(), -1);
    EXPECT_FALSE(m_frame->IsRoomVisible());
    EXPECT_EQ(m_handler->RelayDialog(), nullptr);
    EXPECT_EQ(speed.live, 0);

    // The timer tick is delivered by hand, so Next can follow at once without waiting for a real
    // one.
    whileShown([](CDlgTransSvr &dialog) {
        dialog.OnTimer(CDlgTransSvr::TimerFirstKind);
        dialog.OnNext();
    });
    EXPECT_EQ(m_handler->EnterConfRoom(), 1);
    EXPECT_TRUE(m_frame->IsRoomVisible());
    EXPECT_EQ(RecordText::Narrow(m_frame->GetServerParams().mediaAddress),
              RecordText::Narrow(m_ds.servers.front().mediaAddress));
    EXPECT_EQ(speed.live, 0);
}

TEST_F(JoinConfEntryTest, ChairModeAsksForThePasswordAndCancelEntersNothing)
{
    Join(1);
    // An empty password makes the sink answer as if the user had cancelled.
    m_chairPassword.clear();
    EXPECT_EQ(m_handler->EnterConfRoom(), -1);
    EXPECT_EQ(m_chairAsked, 1);
    EXPECT_EQ(m_ds.serverListCalls, 0) << "nothing is asked of the data server";
    EXPECT_FALSE(m_frame->IsRoomVisible());

    m_chairPassword = "chair123";
    Join(5);
    EXPECT_EQ(m_handler->EnterConfRoom(), 1);
    EXPECT_EQ(m_chairAsked, 2);
    // Mode 5 with a chair password given is role 2, the same as the {5, false, 2} row of the role
    // table.
    EXPECT_EQ(m_frame->GetRole(), 2);
}

TEST_F(JoinConfEntryTest, RefusedLogInShowsTheCodesText)
{
    // Armed for one log-in only and before the entry, which then fails at the conference server
    // rather than in the list.
    Service().RefuseNextCsLogin(0x8003);
    Join(0);
    EXPECT_EQ(m_handler->EnterConfRoom(), -1);
    EXPECT_FALSE(m_frame->IsRoomVisible());
    EXPECT_EQ(m_messages, QStringList{LoginErrorText(0x8003, 0, -1)});
}

TEST_F(JoinConfEntryTest, AnotherServerVersionOffersTheUpgrade)
{
    // The server asks for another client version: the connection step answers -4.
    Service().Reset();
    // Reset also removed the default scenario's conferences, so kOpen is added again next to the
    // server. The server list that SetUp copied into m_ds is untouched.
    Loopback::Server server;
    server.version = QStringLiteral("9.9.9");
    Service().AddServer(server);
    Loopback::Conference open;
    open.id = kOpen;
    open.name = QStringLiteral("Open");
    Service().AddConference(open);

    Join(0);
    m_answer = IDCANCEL;
    EXPECT_EQ(m_handler->EnterConfRoom(), -1);
    EXPECT_EQ(m_questions, QStringList{GetLangString(1945)});
    EXPECT_EQ(m_handler->IsUpgrade(), 0);
    EXPECT_EQ(m_upgrades, 0);

    // No second Join: the same list and parameters serve another try, and the question count of 2
    // includes the cancelled one.
    m_answer = IDOK;
    m_handler->EnterConfRoom();
    EXPECT_EQ(m_questions.size(), 2);
    EXPECT_EQ(m_handler->IsUpgrade(), 1);
    EXPECT_EQ(m_upgrades, 1);
    EXPECT_FALSE(m_frame->IsRoomVisible());
    // In the error table -4 falls to the general text 1819; here the upgrade question takes its
    // place, so no message may appear.
    EXPECT_TRUE(m_messages.isEmpty());
}

// Accepting the upgrade hands the server's offer to the updater: upgrade.ini names the offered
// version, the package's digest, the download address and the update servers.
TEST_F(JoinConfEntryTest, AcceptedUpgradeWritesTheServersOffer)
{
    Service().Reset();
    Loopback::Server server;
    server.version = QStringLiteral("9.9.9");
    server.updateUrl = QStringLiteral("http://127.0.0.1/update/client-9.9.9.zip");
    server.updateDigest = QStringLiteral("0123456789abcdef0123456789abcdef");
    server.updateServers = {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")};
    Service().AddServer(server);
    Loopback::Conference open;
    open.id = kOpen;
    open.name = QStringLiteral("Open");
    Service().AddConference(open);

    const QString ini = CConfigManger::Instance().GetDataDir() + QStringLiteral("Update/upgrade.ini");
    // A file left by an earlier run would satisfy the exists check below, so it is removed first.
    QFile::remove(ini);
    Join(0);
    // Replaces the fixture's counting starter with the real step, so m_upgrades stays 0 in this
    // test.
    m_handler->SetUpgradeStarter([this] { m_handler->StartUpgrade(); });
    m_answer = IDOK;
    m_handler->EnterConfRoom();
    EXPECT_EQ(m_handler->IsUpgrade(), 1);
    ASSERT_TRUE(QFile::exists(ini));
    // A missing key reads as an empty string, so it fails its comparison below instead of passing
    // unnoticed.
    const auto read = [&](const char *key) {
        return Profile::GetPrivateProfileString(QStringLiteral("upgradeinfo"),
                                                QString::fromLatin1(key), QString(), ini);
    };
    EXPECT_EQ(read("version"), server.version);
    EXPECT_EQ(read("zipmd5"), server.updateDigest);
    EXPECT_EQ(read("downloadUrl"), server.updateUrl);
    EXPECT_EQ(read("serverCount"), QStringLiteral("2"));
    // Server keys are numbered from 1, so a count of 2 means server1 and server2.
    EXPECT_EQ(read("server1ip"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(read("server2ip"), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(read("server1port"), QStringLiteral("80"));
}

// The id goes in with the call here, whereas EnterConfRoom takes none and works from what Join
// prepared.
TEST_F(JoinConfEntryTest, DirectEntryByIdUsesTheGivenConference)
{
    Join(0);
    EXPECT_EQ(m_handler->EnterConfRoomDirect(kOpen), 1);
    EXPECT_TRUE(m_frame->IsRoomVisible());
    EXPECT_EQ(m_frame->GetConfId(), kOpen);
}

// Picked in the list, a conference with two relay servers closes the list for the relay
// choice. Back, and a refused log-in after Next, both bring the list back with its run going
// on; logging out of it then reaches the log-in window.
TEST_F(JoinConfEntryTest, RelayChoiceBackAndRefusedLogInReturnToTheList)
{
    ST_SERVER_ADDR other = m_ds.servers.front();
    RecordText::SetNarrow(other.mediaAddress, "10.9.9.9");
    m_ds.servers.push_back(other);
    FakeSpeedTests speed;
    m_handler->SetSpeedTestSource(&speed);
    Join(0);
    CDlgConfList *list = m_handler->ConfListDialog();
    list->SetConfType(m_handler.get());
    CDlgLogin *login = m_handler->LoginDialog();
    // The step the driver waits for: 0 list shown, join; 1 relay choice, Back; 2 list again, join
    // with a refusal armed; 3 relay choice, Next; 4 list again, log out; 5 log-in window, shut
    // down. At 6 no case matches and further ticks do nothing.
    int stage = 0;
    QString seen;
    const auto relay = [this]() -> CDlgTransSvr * {
        CDlgTransSvr *dialog = m_handler->RelayDialog();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        switch (stage) {
        case 0:
        case 2:
            // The list may be visible while the old relay dialog still exists, so both conditions
            // must hold before the next join.
            if (!list->isVisible() || m_handler->RelayDialog())
                return;
            if (stage == 2)
                Service().RefuseNextCsLogin(0x8003);
            // Raised before the action, here and in the other stages: ticks that arrive while the
            // action runs its own event loop must find the next stage, not repeat this one.
            ++stage;
            // Queued rather than called, so this tick ends at once and the driver keeps ticking
            // while JoinConference runs the relay choice.
            QTimer::singleShot(0, list, [list] { list->JoinConference(kOpen); });
            return;
        case 1:
            if (CDlgTransSvr *dialog = relay()) {
                EXPECT_FALSE(list->isVisible());
                ++stage;
                QTest::mouseClick(dialog->BackButton(), Qt::LeftButton);
            }
            return;
        case 3:
            // Next may be disabled when the dialog appears, so the driver tries again every 50 ms
            // until it can be clicked.
            if (CDlgTransSvr *dialog = relay(); dialog && dialog->NextButton()->isEnabled()) {
                ++stage;
                QTest::mouseClick(dialog->NextButton(), Qt::LeftButton);
            }
            return;
        case 4:
            if (!list->isVisible() || m_handler->RelayDialog())
                return;
            // Taken before logging out, so later messages cannot mix in. Joined with a bar, a
            // second message would also break the comparison with the single refusal text.
            seen = m_messages.join(u'|');
            ++stage;
            list->OnBnClickedBtnExit();
            return;
        case 5:
            if (!login->isVisible())
                return;
            ++stage;
            m_handler->Shutdown();
            return;
        }
    });
    driver.start(50);
    // Without it a stage that never comes would keep ShowListDialog running for ever. Shutdown
    // lets the call return, and the failure names the stage.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "stuck at stage " << stage;
        m_handler->Shutdown();
    });
    watchdog.start(30000);
    m_handler->ShowListDialog();
    driver.stop();
    EXPECT_EQ(stage, 6);
    EXPECT_EQ(seen, LoginErrorText(0x8003, 0, -1));
    EXPECT_FALSE(m_frame->IsRoomVisible());
}

// A conference number the server does not know, as the command line gives it: the user is told
// so, and the list comes as it would without a number; nothing is entered.
TEST_F(JoinConfEntryTest, UnknownConferenceNumberIsToldAndTheListShows)
{
    // Join does not fit here: it sets no conference number and insists that the conference is
    // found.
    ST_LOGIN_PARAM param;
    param.SetServer("127.0.0.1");
    param.SetUserName("user");
    param.SetPassword("user123");
    param.type = 0;
    // Neither kOpen nor kOther, so it matches nothing in the fetched list.
    param.conferenceId = 99999;
    m_handler->SetJoinParams(1, param, {});
    ASSERT_TRUE(m_handler->FetchConfList(0, "127.0.0.1", "user", "user123", 0));
    CDlgConfList *list = m_handler->ConfListDialog();
    QStringList seenWhenListShowed;
    bool listShowed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (listShowed || !list->isVisible())
            return;
        listShowed = true;
        // Copied at the first tick that sees the list, which shows that the message came before
        // the window and not after it.
        seenWhenListShowed = m_messages;
        m_handler->Shutdown();
    });
    driver.start(20);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the list never showed";
        m_handler->Shutdown();
    });
    watchdog.start(20000);
    m_handler->ShowListDialog();
    driver.stop();
    EXPECT_TRUE(listShowed);
    // The same text that the error table gives for log-in code 0x1002.
    EXPECT_EQ(seenWhenListShowed, QStringList{GetLangString(1765)});
    EXPECT_EQ(m_handler->IsRoomEntered(), 0);
    EXPECT_FALSE(m_frame->IsRoomVisible());
}

// A new log-in while the last one's web list fetch hangs (a web server that stopped answering):
// the log-in worker waits for that fetch and logs in to the web; the window waits for neither.
TEST_F(JoinConfEntryTest, NewWebLogInNeverHoldsTheWindow)
{
    m_ds.webServer = "127.0.0.1";
    // Makes the next list fetch hang inside the fake until it is released.
    m_web.HoldConfList(true);
    m_handler->StartRefreshThreads();
    // The new log-in may start only once the fetch is really inside the fake; otherwise there
    // would be nothing for it to wait on.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_web.inConfList.load(); }, 10000));

    ST_LOGIN_PARAM param;
    param.SetServer("127.0.0.1");
    param.SetUserName("user");
    param.SetPassword("user123");
    QElapsedTimer timer;
    timer.start();
    m_handler->SetJoinParams(0, param, {});
    // Only calls made by the window's thread are timed. The larger of the two counts, not their
    // sum: 10 ms and 30 ms give 30.
    qint64 longest = timer.elapsed();
    std::thread worker([this] { m_handler->WebLoginAhead(); });
    // The worker waits for the hung fetch; the fetch ends now, as a late answer would.
    m_web.HoldConfList(false);
    // The worker's own wait is off the clock, since the timer restarts after the join. Joining
    // first also means the web log-in is complete before the list is asked to show.
    worker.join();
    EXPECT_EQ(m_web.loginCalls, 1);
    timer.restart();
    const BOOL shown = m_handler->ShowConfListDlg();
    longest = std::max(longest, timer.elapsed());
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_handler->IsLoginWeb(), 1);
    EXPECT_EQ(m_web.loginCalls, 1) << "the window logged in to the web a second time";
    // In milliseconds, for the slower of the two calls; waiting for a hung fetch on this thread
    // would go well past it.
    EXPECT_LT(longest, 50);
    m_handler->StopRefreshThreads();
}
