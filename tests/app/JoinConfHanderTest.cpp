/*
 * Drives the join handler against fake data-server, web and IM managers, checking what each log-in
 * step asks of them and what the user is told. The fixture swaps the fakes into the global manager
 * pointers, and a message sink gathers texts that would otherwise open boxes. A test scripts the
 * fake data server's items and results, stores log-in parameters through CommandLine, calls the
 * handler, then reads the fakes' counters. Two tests go further, entering a real room window with
 * servers taken from the loopback service. Plain tests of the server-entry parser and the error
 * texts stand beside them.
 */
#include "LoopbackService.h"
#include "support/FakeModules.h"

#include "app/CoreGlobals.h"
#include "app/JoinConfHander.h"
#include "conference/DsServerEntries.h"
#include "conference/LoginErrorText.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "foundation/Md5Hex.h"
#include "login/DlgConfList.h"
#include "login/DlgTransSvr.h"
#include "ui/ListCtrlCl.h"
#include "support/PictureCheck.h"
#include "common/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A handler over fake module objects; messages are collected instead of shown.
class JoinConfHanderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These pointers are global to the test program. They are saved here and put back in
        // TearDown, because the fakes are members of this fixture and die with it, and a later
        // test must not find pointers to them.
        m_savedWeb = g_pWebManager;
        m_savedIm = g_pImManager;
        // The fakes go in before the handler is built, so it meets them whenever it first reads
        // the globals.
        g_pWebManager = &m_web;
        g_pImManager = &m_im;
        m_handler = std::make_unique<CJoinConfHander>(
            ModuleObject<IDsManager>(&m_ds, nullptr), false);
        // The sink captures this fixture, so the handler must not outlive it; TearDown destroys
        // the handler explicitly.
        m_handler->SetMessageSink(
            [this](const QString &, const QString &text) { m_messages << text; });
    }
    void TearDown() override
    {
        // The web lists' late threads end before the fake web manager goes.
        m_handler->StopRefreshThreads();
        // Allows up to 30 seconds for the threads to finish. The order matters: stop, wait,
        // destroy the handler, and only then restore the globals, so that nothing of the handler
        // still runs against a fake.
        EXPECT_TRUE(m_handler->WebLists().WaitThreadsEnded(30000));
        m_handler.reset();
        g_pWebManager = m_savedWeb;
        g_pImManager = m_savedIm;
    }

    // Stores the parameters as a start from the command line would. Tests that stay with the list
    // pass 0 as confId, while 10001 names a conference to enter directly. preDigested carries a
    // password that is already a digest and is left out by the tests that give a plain one.
    void CommandLine(const QString &server, const QString &name, const QString &password,
                     int confId, uint8_t type, const QString &preDigested = {})
    {
        ST_LOGIN_PARAM param;
        param.SetServer(server);
        param.SetUserName(name);
        param.SetPassword(password);
        param.conferenceId = confId;
        param.type = type;
        m_handler->SetJoinParams(1, param, preDigested);
    }

    FakeDsManager m_ds;
    FakeWebManager m_web;
    FakeImManager m_im;
    // Declared after the fakes, so even without the reset in TearDown it would be destroyed before
    // them.
    std::unique_ptr<CJoinConfHander> m_handler;
    QStringList m_messages;
    IWebManager *m_savedWeb = nullptr;
    IImManager *m_savedIm = nullptr;
};

TEST_F(JoinConfHanderTest, ListFetchRetriesOnceWithoutMessage)
{
    m_ds.items = {FakeDsManager::Item(10001, "Open"), FakeDsManager::Item(10002, "Other")};
    // The fake hands out one result per call: the first try gets 0x8001, the second gets 0. The
    // success on the second try hides the first failure, hence two calls and no message.
    m_ds.listResults = {0x8001, 0};
    CommandLine("127.0.0.1", "user", "user123", 0, 0);
    EXPECT_TRUE(m_handler->FetchConfList(0, "127.0.0.1", "user", "user123", 0));
    EXPECT_EQ(m_ds.listCalls, 2);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_handler->ConfList().Count(), 2);
    // FetchConfList was given the plain password, yet the data server must receive its MD5 digest
    // in hex.
    EXPECT_EQ(m_ds.lastListPassword, MD5HexString("user123").toStdString());
}

TEST_F(JoinConfHanderTest, ListFetchFailingTwiceShowsTheCodesText)
{
    // Both tries fail, with different codes. The text shown belongs to the last one, 0x8003, so
    // the code of the first try is dropped.
    m_ds.listResults = {0x8001, 0x8003};
    CommandLine("127.0.0.1", "user", "bad", 0, 0);
    EXPECT_FALSE(m_handler->FetchConfList(0, "127.0.0.1", "user", "bad", 0));
    EXPECT_EQ(m_ds.listCalls, 2);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.front(), GetLangString(LoginErrorTextId(0x8003, 0)));
}

// A data server that does not answer: the list refresh that comes while the failure's box
// waits for the user fails the same way, and the user sees one box, not two; a failure after
// the box has gone is told again.
TEST_F(JoinConfHanderTest, OneBoxPerFailureWhileItShows)
{
    // A failing fetch uses two results, one for each try. Six entries cover the three fetches of
    // this test: the first, the one nested in its message, and the one after it.
    m_ds.listResults = {-1, -1, -1, -1, -1, -1};
    CommandLine("127.0.0.2", "user", "user123", 0, 0);
    int nested = 0;
    m_handler->SetMessageSink([&](const QString &, const QString &text) {
        m_messages << text;
        // Only the first message starts a refresh. Without the counter, the message of the later
        // refresh would start another one from inside the sink.
        if (nested++ == 0)
            m_handler->RefreshConfList(); // what the box's own event loop runs meanwhile
    });
    EXPECT_FALSE(m_handler->FetchConfList(0, "127.0.0.2", "user", "user123", 0));
    // Two tries of the outer fetch and two of the nested refresh make four. The count shows that
    // the second message was held back, not that the refresh was skipped.
    EXPECT_EQ(m_ds.listCalls, 4) << "the refresh did ask";
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.front(), GetLangString(LoginErrorTextId(-1, 0)));
    // The outer fetch has returned, so no box is showing any more and this failure counts as a new
    // one.
    m_handler->RefreshConfList();
    EXPECT_EQ(m_messages.size(), 2);
}

// A log-in that fails after the web log-in: the web list's change notices come while the box
// shows (the list is fetched again, the user is not told twice) and after the user has closed
// it, when the refresh has stopped and nothing is fetched or told any more.
TEST_F(JoinConfHanderTest, WebListNoticesAfterAFailedLogInTellNothingMore)
{
    g_pdlgMain = nullptr;
    m_ds.listResults = {-1, -1, -1, -1, -1, -1};
    CommandLine("127.0.0.2", "user", "user123", 10001, 0);
    int shown = 0;
    m_handler->SetMessageSink([&](const QString &, const QString &text) {
        m_messages << text;
        if (shown++ == 0)
            m_handler->OnWebConfListChanged(); // a notice the box's own event loop delivers
    });
    // The list fetch fails twice and the notice inside the sink fetches twice more, giving four
    // calls. The web log-in that came before is undone, so IsLoginWeb reads 0 afterwards.
    EXPECT_FALSE(m_handler->ShowConfListDlg());
    EXPECT_EQ(m_ds.listCalls, 4) << "the notice during the box fetched the list";
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_handler->IsLoginWeb(), 0);

    m_handler->OnWebConfListChanged(); // one posted before the box closed, delivered after
    EXPECT_EQ(m_ds.listCalls, 4);
    EXPECT_EQ(m_messages.size(), 1);
}

TEST_F(JoinConfHanderTest, PreDigestedPasswordGoesToTheDataServer)
{
    // The digest takes the place of the plain password and must arrive unchanged; hashing it again
    // would make the data server see a different value.
    CommandLine("127.0.0.1", "user", "", 0, 0, "0123abcd");
    m_handler->FetchConfList(0, "127.0.0.1", "user", "", 0);
    EXPECT_EQ(m_ds.lastListPassword, "0123abcd");
}

TEST_F(JoinConfHanderTest, ShowConfListDlgLogsInToWebListAndIm)
{
    g_pdlgMain = nullptr;
    m_ds.items = {FakeDsManager::Item(10001, "Open")};
    CommandLine("127.0.0.1", "user", "user123", 0, 0);
    EXPECT_TRUE(m_handler->ShowConfListDlg());
    EXPECT_EQ(m_web.server, "http://127.0.0.1:8878/");
    // The web server gets the MD5 digest in its query while the IM service, checked below, gets
    // the plain password. A change to one path must not carry over to the other.
    EXPECT_EQ(m_web.lastQuery,
              "userName=user&userPassword=" + MD5HexString("user123").toStdString()
                  + "&type=3&client=3");
    EXPECT_EQ(m_handler->IsLoginWeb(), 1);
    // Across these tests GetLoginIm gives 0 when no IM log-in was tried, 1 when it was refused and
    // 2 when it succeeded.
    EXPECT_EQ(m_handler->GetLoginIm(), 2);
    EXPECT_EQ(m_im.password, "user123");
    EXPECT_EQ(m_ds.slot12Calls, 0);
}

TEST_F(JoinConfHanderTest, Type2SkipsWebAndIm)
{
    m_ds.items = {FakeDsManager::Item(10001, "Open")};
    // The last argument is the type. With 2 the data server's list is still fetched and the call
    // succeeds, but neither the web nor the IM manager is called.
    CommandLine("127.0.0.1", "user", "user123", 0, 2);
    EXPECT_TRUE(m_handler->IsType2());
    EXPECT_TRUE(m_handler->ShowConfListDlg());
    EXPECT_EQ(m_web.loginCalls, 0);
    EXPECT_EQ(m_im.loginCalls, 0);
    EXPECT_EQ(m_handler->IsLoginWeb(), 0);
    EXPECT_EQ(m_handler->GetLoginIm(), 0);
}

TEST_F(JoinConfHanderTest, ImRefusalFailsTheLogIn)
{
    // A result of 0 from the IM log-in is a refusal. It fails the whole of ShowConfListDlg, even
    // though the data server raised no error.
    m_im.loginResult = 0;
    CommandLine("127.0.0.1", "user", "user123", 0, 0);
    EXPECT_FALSE(m_handler->ShowConfListDlg());
    EXPECT_EQ(m_handler->GetLoginIm(), 1);
}

TEST_F(JoinConfHanderTest, NoWebServerMeansNoWebLogIn)
{
    m_ds.webServer.clear();
    // With no web address from the data server, WebLogin gives -1 before it reaches the web
    // manager, so the call count stays at 0.
    EXPECT_EQ(m_handler->WebLogin("user", "user123", 3), -1);
    EXPECT_EQ(m_web.loginCalls, 0);
}

TEST_F(JoinConfHanderTest, ChosenConferenceSurvivesARefresh)
{
    m_ds.items = {FakeDsManager::Item(10001, "Open"), FakeDsManager::Item(10002, "Other")};
    CommandLine("127.0.0.1", "user", "user123", 0, 0);
    ASSERT_TRUE(m_handler->FetchConfList(0, "127.0.0.1", "user", "user123", 0));
    // The caller keeps this pointer across a refresh that replaces the list. The record behind it
    // must stay readable with its old contents, although HasConf, which asks the current list, no
    // longer knows 10002.
    const ST_CONF_ITEM *chosen = m_handler->FindConfById(10002);
    ASSERT_NE(chosen, nullptr);
    m_ds.items = {FakeDsManager::Item(10003, "New")};
    m_handler->RefreshConfList();
    EXPECT_EQ(m_handler->ConfList().Count(), 1);
    // The braces make a copy, so EXPECT_EQ binds its reference to a temporary and not to the
    // record's own field.
    EXPECT_EQ(uint32_t{chosen->confId}, 10002u);
    EXPECT_EQ(ConfItemName(*chosen), "Other");
    EXPECT_FALSE(m_handler->HasConf(10002));
    EXPECT_TRUE(m_handler->HasConf(10003));
}

TEST_F(JoinConfHanderTest, CommandLineConferenceIsEnteredWithoutTheList)
{
    // The scenario must be loaded before DsServerList is asked for the servers of 10001, since the
    // room is entered through them.
    ASSERT_TRUE(LoopbackService::Instance().LoadScenario(LoopbackService::DefaultScenarioPath()));
    XMainFrame frame;
    g_pdlgMain = &frame;
    LoopbackService::Instance().DsServerList(10001, m_ds.servers);
    m_ds.items = {FakeDsManager::Item(10001, "Open"), FakeDsManager::Item(10002, "Other")};
    CommandLine("127.0.0.1", "user", "user123", 10001, 0);
    ASSERT_TRUE(m_handler->ShowConfListDlg());
    m_handler->ShowListDialog();
    EXPECT_EQ(m_handler->IsRoomEntered(), 1);
    ASSERT_NE(frame.GetRoomWindow(), nullptr);
    EXPECT_EQ(frame.GetRoomWindow()->GetConfId(), 10001u);
    EXPECT_FALSE(m_handler->ConfListDialog()->isVisible());
    frame.CloseRoom(false);
    // The frame is a local object, so the global pointer is cleared before it goes out of scope.
    g_pdlgMain = nullptr;
}

TEST_F(JoinConfHanderTest, ServerNameTooLongForItsEntryIsRefused)
{
    // The name has 37 characters, and .invalid is a reserved domain that has no addresses.
    // ConnectDs must give 0 without trying any address, and its error must name the host so the
    // user can see which entry was wrong.
    const QString name = QStringLiteral("no-such-host-with-a-long-name.invalid");
    EXPECT_EQ(m_handler->ConnectDs(name, 8875), 0);
    EXPECT_TRUE(m_ds.connectedAddresses.empty());
    EXPECT_TRUE(m_handler->LastConnectError().contains(name));
}

TEST_F(JoinConfHanderTest, ConnectDsTakesTheChosenServer)
{
    // The text is split at the semicolon and the blanks around a name are cut off. Both servers
    // are offered in the order typed, and the first is the one reported as chosen.
    EXPECT_NE(m_handler->ConnectDs(" 127.0.0.1 ;10.0.0.2", 8875), 0);
    EXPECT_EQ(m_ds.connectedAddresses, (std::vector<std::string>{"127.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(m_handler->GetDsServer(), "127.0.0.1");
}

TEST(DsServerEntries, EntriesHoldAddressAndPort)
{
    QString error;
    const auto entries = BuildDsServerEntries("10.0.0.1;localhost;;", 8875, &error);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(RecordText::Narrow(entries[0].address), "10.0.0.1");
    EXPECT_EQ(RecordText::Narrow(entries[1].address), "127.0.0.1");
    EXPECT_EQ(entries[1].port, 8875);
    EXPECT_TRUE(error.isEmpty());
    // A list of nothing but separators is a failure. The error was empty just before, so the text
    // checked next comes from this call.
    EXPECT_TRUE(BuildDsServerEntries(";", 8875, &error).empty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(LoginErrorText, CodesShareTexts)
{
    struct Case
    {
        int code;
        int type;
        unsigned text;
    };
    // The type matters as well as the code: 0x8007 gives text 1948 for type 2 but 1801 for type 0.
    // Several codes share one text, such as 0x8015 and 0x8009 with 1804.
    const Case cases[] = {
        {-1, 0, 1864},     {0x1036, 0, 970},  {0x8015, 0, 1804}, {0x8009, 0, 1804},
        {0x100A, 0, 1948}, {0x8007, 2, 1948}, {0x8007, 0, 1801}, {0x1003, 0, 1819},
        {0x8004, 0, 1819}, {0x8017, 0, 2608},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoginErrorTextId(c.code, c.type), c.text) << std::hex << c.code;
}

TEST(LoginErrorText, LockedAccountShowsMinutesAndSeconds)
{
    // 125 seconds are 2 minutes and 5 seconds. The digits can be checked only when a language
    // table is loaded, since the format string comes from it.
    const QString text = LoginErrorText(0x1000, 125, -1);
    if (CConfigManger::Instance().IsLanguageLoaded()) {
        EXPECT_TRUE(text.contains("2")) << qPrintable(text);
        EXPECT_TRUE(text.contains("5")) << qPrintable(text);
        EXPECT_FALSE(text.contains("%d"));
    }
}

} // namespace

// A conference with three relay servers, one slowed down and one unreachable: joining it shows
// the relay dialog, which measures them with the speed-test library on the loopback service;
// after its five ticks the fastest is selected, Next logs in to it and the room's media log-in
// goes to its media server.
TEST_F(JoinConfHanderTest, SeveralRelayServersAreMeasuredAndTheFastestEntered)
{
    LoopbackService &service = LoopbackService::Instance();
    ASSERT_TRUE(service.LoadScenario(LoopbackService::DefaultScenarioPath()));
    ASSERT_TRUE(service.SetRelayed(10001, true));
    // The slowed relay's delay stands far above what a loaded machine adds to a probe of the
    // others, and below the probe's time-out.
    constexpr int kSlowMs = 1000;
    ASSERT_TRUE(service.SetRelay(QStringLiteral("127.0.0.1"), kSlowMs, true));
    ASSERT_TRUE(service.SetRelay(QStringLiteral("127.0.0.3"), 0, false));
    XMainFrame frame;
    g_pdlgMain = &frame;
    service.DsServerList(10001, m_ds.servers);
    ASSERT_EQ(m_ds.servers.size(), 3u);
    m_ds.items = {FakeDsManager::Item(10001, "Open"), FakeDsManager::Item(10002, "Other")};
    CommandLine("127.0.0.1", "user", "user123", 10001, 0);
    ASSERT_TRUE(m_handler->ShowConfListDlg());

    QStringList rows;
    int selected = -1;
    // ShowListDialog does not return while the relay dialog is open, so this timer works the
    // dialog from inside its event loop.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        CDlgTransSvr *dialog = m_handler->RelayDialog();
        // Next becomes enabled when the measuring is over; until then a tick does nothing. Once
        // the rows are filled, later ticks return here too, so Next is pressed only once.
        if (!dialog || !dialog->isVisible() || !dialog->NextButton()->isEnabled()
            || !rows.isEmpty())
            return;
        CListCtrlCl *list = dialog->List();
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows << list->GetItemText(row, 0) + u'|' + list->GetItemText(row, 1) + u'|'
                        + list->GetItemText(row, 2);
        selected = dialog->SelectedRow();
        const QImage shot = Picture::Shot(*dialog, QStringLiteral("relay-dialog.png"));
        const QRect listRect = Picture::RectIn(list->viewport(), dialog);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // visualItemRect counts from the list's viewport, while the picture covers the whole
            // dialog. The rectangle is moved by the viewport's place and then clipped to it, so a
            // partly scrolled row is judged by its visible part.
            const QRect cell = list->visualItemRect(list->topLevelItem(row))
                                   .translated(listRect.topLeft())
                                   .intersected(listRect);
            EXPECT_TRUE(Picture::ShowsDetail(shot, cell, 3)) << row;
        }
        // Posted, so that this tick ends before the dialog acts on Next. With the dialog as
        // context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog] { dialog->OnNext(); });
    });
    driver.start(100);
    // If Next never becomes enabled, this goes back after 20 seconds, so the test fails on the row
    // count below instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (CDlgTransSvr *dialog = m_handler->RelayDialog())
            dialog->OnBack();
    });
    watchdog.start(20000);
    m_handler->ShowListDialog();
    driver.stop();

    ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
    const QStringList north = rows[0].split(u'|');
    EXPECT_EQ(north[0], QStringLiteral("Relay North"));
    // The number stands before the first blank of the cell. It cannot be below the 1000 ms delay
    // set for this relay, and the second relay must come out lower.
    const int northMs = north[1].section(u' ', 0, 0).toInt();
    EXPECT_GE(northMs, kSlowMs) << north[1].toStdString();
    EXPECT_EQ(north[2], QStringLiteral("0%"));
    EXPECT_LT(rows[1].split(u'|')[1].section(u' ', 0, 0).toInt(), northMs);
    // The unreachable relay stays in the list, with a text in place of a time and a loss of 100%.
    EXPECT_EQ(rows[2].split(u'|')[1], GetLangString(10518));
    EXPECT_EQ(rows[2].split(u'|')[2], QStringLiteral("100%"));
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(m_handler->IsRoomEntered());
    // The room's media log-in takes its server from these parameters.
    EXPECT_EQ(RecordText::Narrow(frame.GetServerParams().mediaAddress), QByteArray("127.0.0.2"));
    // Row 1 was selected, and the rows follow the order of m_ds.servers, so the port must be that
    // of entry 1.
    EXPECT_EQ(frame.GetServerParams().mediaPort, m_ds.servers[1].mediaPort);
    ASSERT_NE(frame.GetRoomWindow(), nullptr);
    frame.CloseRoom(false);
    g_pdlgMain = nullptr;
}
