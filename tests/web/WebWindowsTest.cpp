/*
 * Drives the web portal's windows (card list, conference detail, member list, portal frame and
 * booking page) against a fake manager and a fake host. The fixture puts the fake manager behind
 * the global pointer and into the host's list refresher; pages read the fetched lists through the
 * host, and what they do shows up in the host's fields or in the sinks a test installs. Commands
 * are sent straight to OnCommand with the control's id, while fetches run in the background, so
 * tests wait for a condition before they look. Some tests also grab the window and check single
 * pixels.
 */
#include "web/DlgWebAddressBook.h"
#include "web/DlgWebConfDetail.h"
#include "web/DlgWebConfDetailUser.h"
#include "web/DlgWebConfList.h"
#include "web/DlgEstablishConf.h"
#include "web/DlgWebBookPage.h"
#include "web/DlgWebConflistChild.h"
#include "web/DlgWebMain.h"

#include "common/TestSupport.h"
#include "conference/ProcessModules.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "support/FakeModules.h"
#include "support/FakeWebPortalHost.h"
#include "ui/BCMenu.h"
#include "ui/BCMenuData.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include "WebTestRecords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

ST_WEB_CONF_MEMBER Member(uint32_t id, const QString &name, uint8_t admin = 0)
{
    ST_WEB_CONF_MEMBER m{};
    m.userId = id;
    RecordText::SetWide(m.displayName, name);
    m.isAdmin = admin;
    return m;
}

// The portal's pages over a fake web manager and host.
class WebWindowsTest : public ::testing::Test
{
protected:
    // The language and the skin are loaded before a test builds a window, since expected texts
    // come from GetLangString. The global manager pointer is kept so that TearDown can put it back
    // for other tests.
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        m_saved = g_pWebManager;
        g_pWebManager = &m_web;
        m_host.lists.SetManager(&m_web);
    }
    void TearDown() override
    {
        // The refresh stops before the global pointer changes back, so no new run is going while
        // the managers are swapped.
        m_host.lists.Stop();
        g_pWebManager = m_saved;
    }
    // Starts the refresh and waits for its first fetch.
    void StartLists()
    {
        // A failed ASSERT leaves this helper only, not the test that called it, so a test goes on
        // even when the first fetch did not come.
        m_host.lists.Start();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.lists.IsConfListDone(); }));
    }

    // Members are destroyed in reverse order: the host, whose lists point at the fake manager,
    // goes before the manager.
    FakeWebManager m_web;
    FakeWebPortalHost m_host;
    IWebManager *m_saved = nullptr;
};

// Makes n rooms of kind 0 with ids from 20001 up. Name and online count follow the index, so each
// card can be told from the others.
std::vector<ST_WEB_CONF_INFO> ManyConfs(int n)
{
    std::vector<ST_WEB_CONF_INFO> list;
    for (int i = 0; i < n; ++i) {
        ST_WEB_CONF_INFO info = WebConf(uint32_t(20001 + i), 0, QString("Room %1").arg(i));
        info.onlineCount = uint32_t(i);
        list.push_back(info);
    }
    return list;
}

} // namespace

// A finger dragged over the cards moves the page by a fifth of its way, also when it moves a
// few pixels at a time; the page stays within its range.
TEST_F(WebWindowsTest, ATouchDragPansTheCardsByAFifthOfTheFingersWay)
{
    CDlgWebConflistChild page;
    page.resize(700, 428);
    for (int i = 0; i < 12; ++i)
        page.AddCard(i, WebConf(uint32_t(100 + i), 0, QStringLiteral("Room %1").arg(i)));
    page.Layout();
    page.show();
    QScrollBar *bar = page.verticalScrollBar();
    // The range must be larger than the 20 the drag reaches, or the bottom limit would hide a
    // wrong step.
    ASSERT_GT(bar->maximum(), 100);
    page.TouchBegan(300);
    page.TouchMoved(250); // 50 up: 10 down the page
    EXPECT_EQ(bar->value(), 10);
    // 25 moves of 2 pixels are worth 0.4 each. Rounding every move on its own would lose them all;
    // carried over, they add up to 50 / 5 = 10 and take the bar from 10 to 20.
    for (int y = 248; y >= 200; y -= 2) // 50 in steps of 2
        page.TouchMoved(y);
    EXPECT_EQ(bar->value(), 20);
    // From 200 to 600 is 400 down, worth 80 back up the page, but only 20 are left above.
    page.TouchMoved(600);
    EXPECT_EQ(bar->value(), 0) << "not beyond the top";
}

TEST_F(WebWindowsTest, CardTextsAndCommandIds)
{
    CDlgWebConflistChild page;
    page.resize(700, 428);
    ST_WEB_CONF_INFO weekly = WebConf(10004, 2, "A weekly conference with a long name", {}, "1,3,5");
    RecordText::SetWide(weekly.beginTime, "09:30");
    weekly.onlineCount = 2;
    ST_WEB_CONF_INFO once = WebConf(7, 1, "Once", "2027-01-15 14:00:00");
    ST_WEB_CONF_INFO room = WebConf(8, 0, "Room");
    ASSERT_EQ(page.AddCard(0, weekly), 0);
    ASSERT_EQ(page.AddCard(1, once), 1);
    ASSERT_EQ(page.AddCard(2, room), 2);
    // A negative index is refused with -1 and adds no card, as the count of 3 at the end of the
    // test confirms.
    EXPECT_EQ(page.AddCard(-1, room), -1);
    page.Layout();
    CWebConfControl *card = page.Card(0);
    ASSERT_NE(card, nullptr);
    // The whole name: the card has room for it.
    CTransparentStatic *name = card->Label(CWebConfControl::Name);
    EXPECT_EQ(name->GetWindowText(), "A weekly conference with a long name");
    EXPECT_FALSE(name->IsCut());
    EXPECT_EQ(card->Label(CWebConfControl::IdLabel)->GetWindowText(), "00010004");
    EXPECT_EQ(card->Label(CWebConfControl::CountLabel)->GetWindowText(), "2/50");
    // The plan "1,3,5" takes these three language strings, joined by commas. The trailing space
    // parts them from the begin time.
    const QString weekdays = GetLangString(5291) + "," + GetLangString(5297) + ","
                             + GetLangString(5303) + " ";
    EXPECT_EQ(card->Label(CWebConfControl::TimeLabel)->GetWindowText(), weekdays + "09:30");
    EXPECT_EQ(page.Card(1)->Label(CWebConfControl::TimeLabel)->GetWindowText(),
              "2027-01-15 14:00:00");
    // The page is never shown in this test, so isVisible would be false for every label.
    // isVisibleTo asks whether the label itself was hidden.
    EXPECT_FALSE(page.Card(2)->Label(CWebConfControl::TimeLabel)->isVisibleTo(page.Content()))
        << "a room without a time shows no time";
    EXPECT_EQ(card->Button(CWebConfControl::JoinButton)->GetWindowText(), GetLangString(3091));
    EXPECT_EQ(page.Card(1)->BaseId(), 11);

    std::vector<int> joins, details;
    page.SetOnJoin([&](int c) { joins.push_back(c); });
    // Each card owns 11 command ids from its base, index * 11: base + 9 joins and base + 10 opens
    // the details. So 9, 20 and 31 join cards 0, 1 and 2, and 10 and 21 show the details of cards
    // 0 and 1. The ids 11, 0 and 10001 fall on other offsets and must reach neither callback.
    page.SetOnDetails([&](int c) { details.push_back(c); });
    for (int id : {9, 20, 31, 10, 21, 11, 0, 10001})
        page.OnCommand(id);
    EXPECT_EQ(joins, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(details, (std::vector<int>{0, 1}));
    // A replaced card goes, the new one takes its place.
    page.AddCard(1, room);
    EXPECT_EQ(page.Card(1)->ConfId(), 8u);
    EXPECT_EQ(page.CardCount(), 3);
}

TEST_F(WebWindowsTest, ListPageShowsCardsEmptyAndHiddenKinds)
{
    struct Case
    {
        const char *what;
        std::vector<ST_WEB_CONF_INFO> confs;
        int cards;
        bool noConfShown;
        bool scrolls;
    };
    // Kinds 3 and 4 get no card, yet they keep the "no conference" text away, because the fetched
    // list itself is not empty. Cards stand 79 units apart, so five take 395 and six take 474; the
    // page's room lies between the two.
    const Case cases[] = {
        {"empty", {}, 0, true, false},
        {"kinds 3 and 4 only", {WebConf(1, 3, "three"), WebConf(2, 4, "four")}, 0, false, false},
        {"five fit", ManyConfs(5), 5, false, false},
        {"six scroll", ManyConfs(6), 6, false, true},
    };
    for (const Case &c : cases) {
        m_web.SetConfs(c.confs);
        StartLists();
        CDlgWebConfList page;
        page.SetHandler(&m_host);
        page.show();
        page.Reload();
        EXPECT_FALSE(page.IsLoading()) << c.what;
        EXPECT_EQ(page.Child()->CardCount(), c.cards) << c.what;
        EXPECT_EQ(page.NoConfText()->isVisible(), c.noConfShown) << c.what;
        EXPECT_EQ(page.Child()->verticalScrollBar()->maximum() > 0, c.scrolls) << c.what;
        // Stopping empties the stored lists, so the next round shows its own records and not those
        // of the round before.
        m_host.lists.Stop();
    }
}

TEST_F(WebWindowsTest, ListPageWaitsForTheFirstFetchWithoutBlocking)
{
    m_web.SetConfs(ManyConfs(2));
    CDlgWebConfList page;
    page.SetHandler(&m_host);
    page.show();
    page.Reload();   // the refresh has not fetched yet
    EXPECT_TRUE(page.IsLoading());
    // While the page waits, the label for an empty list carries the waiting text instead.
    EXPECT_EQ(page.NoConfText()->GetWindowText(), GetLangString(5369));
    m_host.lists.Start();
    // Reload is not called again: the page has to notice the finished fetch by itself and build
    // its cards.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !page.IsLoading(); }));
    EXPECT_EQ(page.Child()->CardCount(), 2);
}

// The list came while the page waited for it, and a second reload showed it at once: the first
// one's wait ends there instead of building the cards again under the user's pointer.
TEST_F(WebWindowsTest, AReloadWithTheListAtHandEndsAnEarlierWait)
{
    m_web.SetConfs(ManyConfs(2));
    CDlgWebConfList page;
    page.SetHandler(&m_host);
    page.show();
    page.Reload();
    ASSERT_TRUE(page.IsLoading());
    StartLists();
    page.Reload();
    EXPECT_FALSE(page.IsLoading());
    ASSERT_EQ(page.Child()->CardCount(), 2);
    // A QPointer turns null when its widget is deleted, so it tells a rebuilt card from the same
    // card left standing, which the texts could not.
    const QPointer<QAbstractButton> join =
        page.Child()->Card(0)->Button(CWebConfControl::JoinButton);
    // The condition is never true, so this runs the full 300 ms and gives the earlier wait time to
    // fire if it is still alive.
    TestSupport::WaitFor([] { return false; }, 300);
    EXPECT_FALSE(join.isNull()) << "the cards were built again";
}

TEST_F(WebWindowsTest, JoiningFromACard)
{
    m_web.SetConfs({WebConf(1, 0, "Alpha"), WebConf(2, 0, "Beta"), WebConf(3, 0, "Gone")});
    // The data server knows Alpha as joinable and Beta as not joinable. Conference 3 is left out
    // on purpose, so its card exists without a counterpart there.
    m_host.AddDsConf(1, true);
    m_host.AddDsConf(2, false);
    StartLists();
    CDlgWebConfList page;
    page.SetHandler(&m_host);
    QStringList messages;
    page.SetMessageSink([&](const QString &, const QString &text) { messages << text; });
    std::vector<bool> tray;
    // Records each request to show (true) or hide (false) the tray icon, in order, so the test can
    // see a hide that is taken back.
    page.SetTraySink([&](bool shown) { tray.push_back(shown); });
    page.show();
    page.Reload();
    ASSERT_EQ(page.Child()->CardCount(), 3);

    // Card 0's join id is 9, and the next cards follow 11 apart: 20 and 31.
    page.Child()->OnCommand(9);   // Alpha: entered
    EXPECT_EQ(m_host.entered, (std::vector<uint32_t>{1}));
    EXPECT_EQ(tray, (std::vector<bool>{false}));
    page.Child()->OnCommand(20);  // Beta: not joinable
    EXPECT_EQ(messages, QStringList{GetLangString(1696)});
    page.Child()->OnCommand(31);  // Gone: not in the data server's list
    // The count is still 1 from Alpha, so neither Beta nor the missing conference was entered. The
    // button's text is back as well, so the user can try again.
    EXPECT_EQ(m_host.entered.size(), 1u);
    EXPECT_EQ(page.Child()->Card(2)->Button(CWebConfControl::JoinButton)->GetWindowText(),
              GetLangString(3091));
    m_host.enterResult = -1;     // a failed entry brings the tray icon back
    page.Child()->OnCommand(9);
    // The first false belongs to the successful entry. The failed one adds false and then true;
    // the refused joins in between left the tray alone.
    EXPECT_EQ(tray, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(page.Child()->Card(0)->Button(CWebConfControl::JoinButton)->GetWindowText(),
              GetLangString(3091));
}

// The list refreshes while the refusal's message box is open: the cards are rebuilt under it,
// and the join button that comes back is the new card's.
TEST_F(WebWindowsTest, CardsRebuiltUnderTheRefusalBox)
{
    m_web.SetConfs({WebConf(1, 0, "Alpha"), WebConf(2, 0, "Beta")});
    m_host.AddDsConf(1, true);
    m_host.AddDsConf(2, false);
    StartLists();
    CDlgWebConfList page;
    page.SetHandler(&m_host);
    // The message sink runs in the middle of the join command, so rebuilding the cards here
    // deletes the card whose button was pressed before the command has finished.
    page.SetMessageSink([&](const QString &, const QString &) { page.ShowConfs(); });
    page.show();
    page.Reload();
    ASSERT_EQ(page.Child()->CardCount(), 2);

    page.Child()->OnCommand(20);  // Beta: not joinable
    ASSERT_EQ(page.Child()->CardCount(), 2);
    // The card is looked up anew, since one fetched before the command would have been deleted by
    // the rebuild.
    EXPECT_EQ(page.Child()->Card(1)->Button(CWebConfControl::JoinButton)->GetWindowText(),
              GetLangString(3091));
}

TEST_F(WebWindowsTest, CardPageScrollsScreenshot)
{
    m_web.SetConfs(ManyConfs(8));
    StartLists();
    CDlgWebConfList page;
    page.SetHandler(&m_host);
    page.show();
    page.Reload();
    QScrollBar *bar = page.Child()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Two card heights are scrolled away, which brings the card with index 2 to the top.
    page.Child()->PanBy(Scaled(79) * 2);
    EXPECT_EQ(bar->value(), Scaled(79) * 2);
    const QImage shot = page.grab().toImage();
    // The picture is saved for viewing only; the test itself judges the single pixels below.
    shot.save(TestSupport::OutputDir() + "/web-cards-scrolled.png");
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0xF3, 0xF3, 0xF3)) << "the band above the cards";
    // The first card shown is the third one: its join button in the card colour.
    CWebConfControl *third = page.Child()->Card(2);
    const QWidget *join = third->Button(CWebConfControl::JoinButton);
    // Three pixels in from the left edge at half height hits the button's face and stays clear of
    // its centred text.
    const QPoint inPage = join->mapTo(&page, QPoint(3, join->height() / 2));
    // The band is 40 high and a card 79, so a button above 119 (scaled) belongs to the first
    // visible card.
    EXPECT_LT(inPage.y(), Scaled(40) + Scaled(79));
    EXPECT_EQ(shot.pixelColor(inPage), QColor(0x33, 0x85, 0xED));
}

TEST_F(WebWindowsTest, DetailShowsPasswordsOnlyToAdministrators)
{
    ST_WEB_CONF_INFO info = WebConf(10005, 1, "Quarterly planning", "2027-01-15 14:00:00");
    RecordText::SetWide(info.endTime, "2027-01-16 15:30:00");
    RecordText::SetWide(info.chairPwd, "chair456");
    RecordText::SetWide(info.confPwd, "plan123");
    // The record passed to SetConfInfo holds no members; they come from the fake manager. User
    // 5001 is an administrator, 5002 is not, despite the display name.
    m_web.members = {Member(5001, "Demo User", 1), Member(5002, "Demo Chair")};
    CDlgWebConfDetail detail;
    detail.resize(Scaled(700), Scaled(468));
    detail.SetHost(&m_host, nullptr);
    m_host.ownId = 5002;
    detail.SetConfInfo(info);
    detail.show();
    EXPECT_FALSE(detail.Model().IsAdmin());
    EXPECT_FALSE(detail.Control(CDlgWebConfDetail::IdChairValue)->isVisible());
    EXPECT_FALSE(detail.Control(CDlgWebConfDetail::IdEdit)->isVisible());
    // Hiding the control is not enough: the password must not be in the label's text either.
    EXPECT_EQ(detail.Label(CDlgWebConfDetail::IdChairValue)->GetWindowText(), "");
    // From 14:00 to 15:30 on the next day is 25 h 30 min. The format depends on the loaded
    // language, so both spellings are replaced; a pattern that does not occur changes nothing.
    EXPECT_EQ(detail.Label(CDlgWebConfDetail::IdDurationValue)->GetWindowText(),
              QString(GetLangString(5375)).replace("%d h", "25 h").replace("%d min", "30 min")
                  .replace("%d小时", "25小时").replace("%d分钟", "30分钟"));

    m_host.ownId = 5001;
    // The same open window gets the same record for another user, so controls hidden a moment ago
    // have to come back.
    detail.SetConfInfo(info);
    EXPECT_TRUE(detail.Model().IsAdmin());
    EXPECT_TRUE(detail.Control(CDlgWebConfDetail::IdChairValue)->isVisible());
    EXPECT_EQ(detail.Label(CDlgWebConfDetail::IdChairValue)->GetWindowText(), "chair456");
    EXPECT_TRUE(detail.Control(CDlgWebConfDetail::IdEdit)->isVisible());
    const QImage shot = detail.grab().toImage();
    shot.save(TestSupport::OutputDir() + "/web-detail.png");
    // A grey separator is expected at height 34, with the white background still above it at 20.
    EXPECT_EQ(shot.pixelColor(Scaled(300), Scaled(34)), QColor(238, 238, 238));
    EXPECT_EQ(shot.pixelColor(Scaled(300), Scaled(20)), QColor(Qt::white));
    const QRect join = detail.Control(CDlgWebConfDetail::IdJoin)->geometry();
    EXPECT_EQ(shot.pixelColor(join.left() + 3, join.center().y()), QColor(0x33, 0x85, 0xED));
    // The join button must start below the member text, so that the two never overlap.
    EXPECT_GT(join.top(), detail.Control(CDlgWebConfDetail::IdMemberValue)->geometry().bottom());
}

TEST_F(WebWindowsTest, DetailCancelWaitsForTheRefreshAndShowsAFailure)
{
    m_web.SetConfs({WebConf(1, 1, "Once", "2027-01-15 14:00:00")});
    StartLists();
    CDlgWebConfDetail detail;
    detail.SetHost(&m_host, nullptr);
    // Answers the confirmation with OK at once; a real message box would stop the test.
    detail.SetQuestion([](const QString &, const QString &) { return IDOK; });
    QStringList shown;
    detail.SetMessage([&](const QString &, const QString &text) { shown << text; });
    // Account type 1 counts as administrator. It is set before SetConfInfo, which works out the
    // rights.
    m_host.accountType = 1;
    detail.SetConfInfo(m_host.lists.ConfList().front());
    detail.show();
    // Any result but zero serves here as a failed cancel.
    m_web.cancelResult = 5;
    const int fetches = m_web.confListCalls;
    // The failure is reported before OnCommand returns, but the window stays in its cancelling
    // state and closes only after another fetch. The count taken above proves that this fetch
    // happened.
    detail.OnCommand(CDlgWebConfDetail::IdCancel);
    EXPECT_EQ(shown.size(), 1) << "a failed cancel is shown";
    EXPECT_TRUE(detail.IsCancelling());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !detail.isVisible(); }));
    EXPECT_GT(m_web.confListCalls.load(), fetches) << "the list was fetched again";
}

TEST_F(WebWindowsTest, MemberListKeepsOrderAndDuplicates)
{
    const std::vector<ST_WEB_CONF_MEMBER> members = {Member(3, "Cy"), Member(1, "Ann"),
                                                     Member(3, "Cy")};
    CDlgWebConfDetailUser dialog(members);
    dialog.InitDialog();
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.List()->item(0)->text(), "Cy");
    EXPECT_EQ(dialog.List()->item(2)->text(), "Cy");
    EXPECT_EQ(dialog.size(), QSize(Scaled(220), Scaled(350)));
    const std::vector<ST_WEB_CONF_MEMBER> none;
    CDlgWebConfDetailUser empty(none);
    empty.InitDialog();
    EXPECT_EQ(empty.List()->count(), 0);
    EXPECT_EQ(empty.Title()->GetWindowText(), GetLangString(5363));
}

TEST_F(WebWindowsTest, PortalWindowScreenshotAndRepeatedLogIn)
{
    m_web.SetConfs({WebConf(1, 0, "Alpha room"), WebConf(2, 2, "Weekly", {}, "1,2,3,4,5,6,7")});
    CDlgWebMain portal;
    portal.SetConfSource(&m_host);
    portal.InitDialog();
    // The page is registered before the refresh starts, so the first fetch's message already
    // reaches it. The test calls no Reload; the two cards must come from that message.
    m_host.lists.SetListPage(portal.ListPage()->GetSafeHwnd());
    m_host.lists.Start();
    portal.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return portal.ListPage()->Child()->CardCount() == 2; }));
    EXPECT_EQ(portal.size(), QSize(Scaled(760), Scaled(500)));
    // The tab strip is 60 wide and the title strip 32 high, so the page fills the rest: 60 + 700 =
    // 760 and 32 + 468 = 500.
    EXPECT_EQ(portal.ListPage()->geometry(), QRect(Scaled(60), Scaled(32), Scaled(700), Scaled(468)));
    EXPECT_EQ(portal.Tab(CDlgWebMain::IdTabConfs)->GetCheck(), 1);
    EXPECT_EQ(portal.TrayTip(), GetLangString(5024));
    // The tray's menu is the owner-drawn one of the other windows, with the portal's texts.
    BCMenu *tray = portal.GetTrayMenu();
    ASSERT_NE(tray, nullptr);
    ASSERT_EQ(tray->GetMenuItemCount(), 2);
    EXPECT_EQ(tray->GetMenuData(0)->text, GetLangString(5018));
    EXPECT_EQ(tray->GetMenuData(1)->text, GetLangString(1036));
    const QImage shot = portal.grab().toImage();
    shot.save(TestSupport::OutputDir() + "/web-portal.png");
    EXPECT_EQ(shot.pixelColor(Scaled(400), Scaled(15)), QColor(51, 51, 51)) << "title strip";
    EXPECT_EQ(shot.pixelColor(Scaled(30), Scaled(300)), QColor(64, 64, 70)) << "tab strip";

    // The address-book tab shows the address book in place of the list, once it is fetched;
    // the conference tab brings the list back.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.lists.IsAddrBookIdle(); }));
    portal.OnCommand(CDlgWebMain::IdTabContacts);
    EXPECT_EQ(portal.Tab(CDlgWebMain::IdTabContacts)->GetCheck(), 1);
    EXPECT_FALSE(portal.ListPage()->isVisible());
    ASSERT_TRUE(portal.AddressBookPage());
    EXPECT_TRUE(portal.AddressBookPage()->isVisible());
    portal.OnCommand(CDlgWebMain::IdTabConfs);
    EXPECT_TRUE(portal.ListPage()->isVisible());
    EXPECT_FALSE(portal.AddressBookPage()->isVisible());

    // The message is posted, not sent, so its effect on the tray tip and the host's state shows
    // only once events have run.
    portal.PostMessage(WM_USER + 264, 1, 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return portal.TrayTip() == GetLangString(5021); }));
    EXPECT_EQ(m_host.imState, 2);

    // A repeated log-in closes the portal back to the log-in window within about 50 ms.
    int result = 0;
    // DoModal blocks, so the message is queued from a zero timer that fires inside its event loop.
    // The stopwatch starts there too and leaves out the time DoModal needs to get going.
    QTimer::singleShot(0, [&] { portal.PostMessage(WM_USER + 3003); });
    QElapsedTimer timer;
    QTimer::singleShot(0, [&] { timer.start(); });
    result = portal.DoModal();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_LT(timer.elapsed(), 1000);
    // Each clean-up step runs exactly once: a second call would make one of these counters 2. The
    // list refresh has ended as well.
    EXPECT_EQ(m_host.repeatLogin, 1);
    EXPECT_EQ(m_host.leaveIm, 1);
    EXPECT_EQ(m_host.dropInvitations, 1);
    EXPECT_FALSE(m_host.lists.IsRunning());
}

// The booking tab lays the booking form over the whole portal, with the portal's strips and
// its own title; going back from the form (or closing the page) shows the conference list
// again. An account that may not book is told so and stays on the list.
TEST_F(WebWindowsTest, BookingTabShowsTheBookingFormOverThePortal)
{
    m_web.SetConfs({WebConf(1, 0, "Alpha room")});
    CDlgWebMain portal;
    portal.SetConfSource(&m_host);
    portal.InitDialog();
    QStringList messages;
    // The refusal to book is shown through the list page's message sink, so it is caught there and
    // opens no box.
    portal.ListPage()->SetMessageSink(
        [&](const QString &, const QString &text) { messages << text; });
    m_host.lists.SetListPage(portal.ListPage()->GetSafeHwnd());
    m_host.lists.Start();
    portal.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.lists.IsAddrBookIdle(); }));

    // Without the right to book, no page is created at all and the conference tab stays checked.
    m_host.bookingFlag = 0;
    portal.OnCommand(CDlgWebMain::IdTabThird);
    EXPECT_EQ(messages, QStringList{GetLangString(5051)});
    EXPECT_EQ(portal.BookPage(), nullptr);
    EXPECT_EQ(portal.Tab(CDlgWebMain::IdTabConfs)->GetCheck(), 1);

    m_host.bookingFlag = 1;
    // The second round proves that the booking page can be opened again after it was left.
    for (int round = 0; round < 2; ++round) {
        portal.OnCommand(CDlgWebMain::IdTabThird);
        CDlgWebBookPage *page = portal.BookPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return page->isVisible(); }));
        EXPECT_EQ(portal.Tab(CDlgWebMain::IdTabThird)->GetCheck(), 1);
        EXPECT_EQ(page->size(), QSize(Scaled(760), Scaled(500)));
        // The booking page is a window of its own, so its position is compared in screen
        // coordinates with the portal's frame.
        EXPECT_EQ(page->pos(), portal.frameGeometry().topLeft());
        EXPECT_TRUE(page->Form()->isVisible());
        EXPECT_EQ(page->Form()->geometry(),
                  QRect(Scaled(60), Scaled(32), Scaled(700), Scaled(468)));
        EXPECT_EQ(page->findChild<CTransparentStatic *>()->GetWindowText(), GetLangString(5315));
        const QImage shot = page->grab().toImage();
        shot.save(TestSupport::OutputDir() + "/web-book-page.png");
        EXPECT_EQ(shot.pixelColor(Scaled(400), Scaled(15)), QColor(51, 51, 51)) << "title strip";
        EXPECT_EQ(shot.pixelColor(Scaled(30), Scaled(300)), QColor(64, 64, 70)) << "tab strip";
        // Once by the form's back button, once by the page's close button.
        if (round == 0)
            page->Form()->OnCommand(CDlgEstablishConf::IdBack);
        else
            page->CloseButton()->click();
        // There is no wait here: leaving the form takes effect before the command or the click
        // returns.
        EXPECT_FALSE(page->isVisible()) << round;
        EXPECT_EQ(portal.Tab(CDlgWebMain::IdTabConfs)->GetCheck(), 1) << round;
        EXPECT_TRUE(portal.ListPage()->isVisible()) << round;
    }
    // The portal is a local and goes before TearDown runs, so the refresh is stopped here while
    // the list page it posts to still exists.
    m_host.lists.Stop();
}
