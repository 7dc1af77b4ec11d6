/*
 * Tests how events of the IM library reach the user. Callbacks arrive at the bridge, some on a
 * thread of their own, and are posted as window messages to the start-up window; a recording
 * window stands in for it and keeps what arrives. The next tests call the start-up window's
 * handlers directly, with fake modules in the global pointers, and look at the list fetches, the
 * call-in queue and the frame's exit flag. The last one drives the call-in queue alone, under a
 * clock set by hand.
 */
#include "support/FakeModules.h"

#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "app/XHandleManager.h"
#include "common/TestSupport.h"
#include "conference/CoreMessages.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "login/DlgConfCallIn.h"
#include "login/DlgConfList.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A window that records what is posted to it.
class RecordingWindow : public CWndT<QObject>
{
public:
    RecordingWindow()
    {
        // The handler covers these four messages, so another one would leave no trace in the
        // vectors. received and wParams grow together and share an index; invites grows just for
        // messages that carry an invitation, so its indexes are its own.
        for (UINT message : {WM_CONF_INVITE, WM_REPEAT_LOGIN, WM_IM_STATE, WM_IM_LOGIN_FAILED}) {
            OnMessage(message, [this](const Message &m) {
                received.push_back(m.message);
                wParams.push_back(m.wParam);
                // The record is copied out of the message, so a test can still read it after the
                // message has been handled.
                if (auto *invite = m.Data<ST_CONF_INVITE_RECEIVED>())
                    invites.push_back(*invite);
                return LRESULT(0);
            });
        }
    }
    std::vector<UINT> received;
    std::vector<WPARAM> wParams;
    std::vector<ST_CONF_INVITE_RECEIVED> invites;
};

ST_CONF_INVITE Invite(uint16_t confId, const QByteArray &confName)
{
    // The braces zero the fields that are not set below.
    ST_CONF_INVITE invite{};
    invite.confId = confId;
    RecordText::SetNarrow(invite.inviterName, "Alice");
    RecordText::SetNarrow(invite.confName, confName);
    return invite;
}

// Calls fn on a thread of its own, as the IM library does.
template<typename Fn>
void FromLibraryThread(Fn fn)
{
    // The join means that all calls of fn are over when this returns, so a test can capture its
    // locals by reference and start waiting at once.
    std::thread thread(fn);
    thread.join();
}

TEST(XHandleManager, InvitationIsCopiedAndPosted)
{
    RecordingWindow window;
    XHandleManager bridge;
    bridge.SetStartupWindow(window.GetSafeHwnd());
    FromLibraryThread([&] {
        // The invitation dies with the lambda, before the window's events run. The checks below
        // can therefore pass only on a copy that the bridge made.
        const ST_CONF_INVITE invite = Invite(10001, "Weekly");
        bridge.OnInvite(&invite);
    });
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !window.invites.empty(); }));
    EXPECT_EQ(window.received, std::vector<UINT>{WM_CONF_INVITE});
    EXPECT_EQ(uint16_t{window.invites[0].invite.confId}, 10001);
    EXPECT_EQ(RecordText::Narrow(window.invites[0].invite.inviterName), "Alice");
}

TEST(XHandleManager, InvitationsToMarkedConferencesAreIgnored)
{
    CConfigManger::Instance().LoadLanguage();
    if (!CConfigManger::Instance().IsLanguageLoaded())
        GTEST_SKIP() << "language bundle not loaded";
    RecordingWindow window;
    XHandleManager bridge;
    bridge.SetStartupWindow(window.GetSafeHwnd());
    // Three forms of a marked name: the text alone, the text with something after it, and the text
    // with its %s filled in. Comparing whole names with the language table would catch the first
    // alone.
    const QStringList marked = {
        GetLangString(5123),
        GetLangString(5378) + QStringLiteral(" 2"),
        GetLangString(5120).replace(QStringLiteral("%s"), QStringLiteral("Bob")),
    };
    for (const QString &name : marked) {
        const ST_CONF_INVITE invite = Invite(7, CTextConvert::ToMultiByte(name));
        bridge.OnInvite(&invite);
    }
    // The plain invitation goes last and marks the end: a marked one that had been posted would
    // arrive too, and the count of one below would fail.
    const ST_CONF_INVITE plain = Invite(8, "Plain");
    bridge.OnInvite(&plain);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !window.invites.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.invites.size(), 1u);
    EXPECT_EQ(uint16_t{window.invites[0].invite.confId}, 8);
}

TEST(XHandleManager, RepeatLoginStateAndErrorsGoToTheStartupWindowOnly)
{
    RecordingWindow window;
    XHandleManager bridge;
    bridge.SetStartupWindow(window.GetSafeHwnd());
    FromLibraryThread([&] {
        // Six calls but three messages: the last three calls must add none of the recorded kinds.
        // The order of the first three is checked too.
        bridge.OnRepeatLogin();
        bridge.OnTrayUpdate(2);
        bridge.HandleIMLoginFailed(0x8007);
        bridge.OnInviteRefused(0);
        bridge.OnBookedRoomMemberAdded();
        bridge.OnImSlot5(1, 2, 3);
    });
    ASSERT_TRUE(TestSupport::WaitFor([&] { return window.received.size() == 3; }));
    EXPECT_EQ(window.received,
              (std::vector<UINT>{WM_REPEAT_LOGIN, WM_IM_STATE, WM_IM_LOGIN_FAILED}));
    // The state and the error code travel unchanged in wParam.
    EXPECT_EQ(window.wParams[1], 2u);
    EXPECT_EQ(window.wParams[2], 0x8007u);
}

TEST(XHandleManager, LoginFailedTexts)
{
    EXPECT_EQ(XHandleManager::LoginFailedTextId(0x1006), 1771u);
    EXPECT_EQ(XHandleManager::LoginFailedTextId(0x8007), 5027u);
    EXPECT_EQ(XHandleManager::LoginFailedTextId(5), 5030u);
}

TEST(XHandleManager, NoStartupWindowPostsNothing)
{
    // SetStartupWindow is not called here. There is no value to compare; the test passes when both
    // calls return.
    XHandleManager bridge;
    const ST_CONF_INVITE invite = Invite(1, "x");
    bridge.OnInvite(&invite);   // must neither crash nor leak the copy
    bridge.OnRepeatLogin();
}

// The start-up window over a handler with fake modules.
class StartupWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedWeb = g_pWebManager;
        m_savedIm = g_pImManager;
        // The fakes go into the globals before the handler and the start-up window are made, so
        // these never meet the real modules.
        g_pWebManager = &m_web;
        g_pImManager = &m_im;
        m_ds.items = {FakeDsManager::Item(10001, "Open"), FakeDsManager::Item(10002, "Other")};
        auto handler = std::make_unique<CJoinConfHander>(ModuleObject<IDsManager>(&m_ds, nullptr),
                                                         false);
        handler->SetMessageSink([](const QString &, const QString &) {});
        m_startup = std::make_unique<CDlgStartup>(std::move(handler));
        g_pdlgMain = &m_frame;
        ST_LOGIN_PARAM param;
        param.SetServer("127.0.0.1");
        param.SetUserName("user");
        param.SetPassword("user123");
        m_startup->StartJoinHandler(1, param, {});
        // The first fetch makes conference 10001 known to the handler. It also counts as a list
        // call, which is why a test compares with the count it read itself and not with zero.
        ASSERT_TRUE(m_startup->GetJoinHandler()->FetchConfList(0, "127.0.0.1", "user", "user123", 0));
    }
    void TearDown() override
    {
        // The order matters: the room closes while the frame is still reachable, the threads end
        // while the fakes are still in place, and the start-up window goes before the old modules
        // return to the globals.
        m_frame.CloseRoom(false);
        g_pdlgMain = nullptr;
        // The web lists' late threads end before the fake web manager goes.
        m_startup->GetJoinHandler()->StopRefreshThreads();
        EXPECT_TRUE(m_startup->GetJoinHandler()->WebLists().WaitThreadsEnded(30000));
        m_startup.reset();
        g_pWebManager = m_savedWeb;
        g_pImManager = m_savedIm;
    }

    FakeDsManager m_ds;
    FakeWebManager m_web;
    FakeImManager m_im;
    XMainFrame m_frame;
    // Declared after the fakes and the frame, so it is destroyed before them even if TearDown did
    // not reset it.
    std::unique_ptr<CDlgStartup> m_startup;
    IWebManager *m_savedWeb = nullptr;
    IImManager *m_savedIm = nullptr;
};

TEST_F(StartupWindowTest, InvitationForAnUnknownConferenceRefreshesTheListAndStillShows)
{
    std::unique_ptr<CDlgConfCallIn> callIn(new CDlgConfCallIn());
    g_pDlgCallIn = callIn.get();
    const int callsBefore = m_ds.listCalls;

    ST_CONF_INVITE_RECEIVED known{};
    known.invite = Invite(10001, "Open");
    // The receipt time is the steady clock in milliseconds, cut to 32 bits. It is set to now
    // because the call-in queue drops invitations that are too old.
    known.receiptTick = uint32_t(QDeadlineTimer::current().deadline());
    // The message data belongs to a temporary that ends with this statement, yet the queue's head
    // is read further down.
    m_startup->OnInviteArrived(Message{WM_CONF_INVITE, 0, 0, MakeMessageData(known).get()});
    EXPECT_EQ(m_ds.listCalls, callsBefore);

    ST_CONF_INVITE_RECEIVED unknown = known;
    unknown.invite = Invite(20002, "Fresh");
    auto data = MakeMessageData(unknown);
    m_startup->OnInviteArrived(Message{WM_CONF_INVITE, 0, 0, data.get()});
    // The fake list has no 20002 even after the refresh. One fetch is made, and the invitation is
    // queued all the same.
    EXPECT_EQ(m_ds.listCalls, callsBefore + 1);

    EXPECT_EQ(callIn->PendingCount(), 2);
    EXPECT_EQ(uint16_t{callIn->Head()->invite.confId}, 10001);
    EXPECT_TRUE(callIn->isVisible());
    // Cleared before callIn is destroyed at the end of the scope, or the global would point to a
    // dead window.
    g_pDlgCallIn = nullptr;
}

TEST_F(StartupWindowTest, RepeatLoginWithNothingVisibleReachesNoOtherWindow)
{
    m_startup->OnRepeatLogin(0, 0);
    EXPECT_EQ(m_frame.m_bExit.load(), 0);
}

TEST_F(StartupWindowTest, RepeatLoginClosesAVisibleRoomWithoutAsking)
{
    ASSERT_TRUE(m_frame.OpenRoom(10001, "Open"));
    m_startup->OnRepeatLogin(0, 0);
    // The exit flag is set at once, but the room window goes later through the event loop, hence
    // the wait.
    EXPECT_EQ(m_frame.m_bExit.load(), 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame.GetRoomWindow() == nullptr; }));
}

TEST_F(StartupWindowTest, HiddenRoomIsLeftAlone)
{
    ASSERT_TRUE(m_frame.OpenRoom(10001, "Open"));
    // The room still exists here; being visible is what decides whether a repeated log-in closes
    // it.
    m_frame.GetRoomWindow()->hide();
    m_startup->OnRepeatLogin(0, 0);
    EXPECT_EQ(m_frame.m_bExit.load(), 0);
}

TEST(DlgConfCallIn, QueueShowsHeadAndDropsExpired)
{
    CDlgConfCallIn callIn;
    uint32_t now = 100000;
    // The clock reads now by reference and the value stays at 100000, so an invitation's age
    // depends on its tick alone.
    callIn.SetClock([&] { return now; });
    auto make = [](uint16_t id, uint32_t tick) {
        auto invite = std::make_unique<ST_CONF_INVITE_RECEIVED>();
        invite->invite = Invite(id, "c");
        invite->receiptTick = tick;
        return invite;
    };
    // The limit itself already counts as expired: with 40000 ms the tick is 60000 and the age
    // exactly 40000.
    callIn.AddInvite(make(1, now - CDlgConfCallIn::kExpiryMs));   // 40 s old: dropped
    EXPECT_EQ(callIn.PendingCount(), 0);
    EXPECT_FALSE(callIn.isVisible());
    callIn.AddInvite(make(2, now));
    callIn.AddInvite(make(3, now));
    EXPECT_EQ(uint16_t{callIn.Head()->invite.confId}, 2);
    EXPECT_TRUE(callIn.isVisible());
    // Declining removes the head, and the next invitation in the order of arrival takes its place.
    callIn.DeclineInvite();
    EXPECT_EQ(uint16_t{callIn.Head()->invite.confId}, 3);
    callIn.ClearAll();
    EXPECT_EQ(callIn.PendingCount(), 0);
    EXPECT_FALSE(callIn.isVisible());
}

} // namespace
