#include "web/AddrBookOrder.h"
#include "web/DlgWebAddressBook.h"
#include "web/ListBoxFriends.h"

#include "common/TestSupport.h"
#include "conference/ProcessModules.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/TextConvert.h"
#include "support/FakeModules.h"
#include "support/FakeWebPortalHost.h"
#include "ui/ControlNotify.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/NoteListBox.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kOwnId = 5001;

ST_WEB_CONTACT Contact(uint32_t id, const char *name)
{
    ST_WEB_CONTACT c{};
    c.contactId = id;
    RecordText::SetWide(c.displayName, QString::fromUtf8(name));
    return c;
}

ST_WEB_FRIEND Request(uint32_t id, const char *name, const char *key, uint8_t direction)
{
    ST_WEB_FRIEND f{};
    f.contactId = id;
    RecordText::SetWide(f.displayName, QString::fromUtf8(name));
    RecordText::SetNarrow(f.sortKey, QByteArray(key));
    f.state = 1;
    f.direction = direction;
    return f;
}

QStringList Names(const std::vector<AddrBookItem> &items)
{
    QStringList names;
    for (const AddrBookItem &item : items)
        names << item.displayName;
    return names;
}

QStringList Rows(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

// Shorter GBK names first; names of one length by upper-cased pinyin initials, a name
// without initials last; one row per contact id (the first after sorting).
TEST(AddrBookOrderTest, SortDedupeAndSearch)
{
    std::vector<AddrBookItem> items;
    for (const ST_WEB_CONTACT &c :
         {Contact(1, "张三"), Contact(2, "★★"), Contact(3, "Bob"), Contact(4, "李四"),
          Contact(5, "dave"), Contact(6, "阿明"), Contact(7, "Al"), Contact(4, "李四四")}) {
        items.push_back(AddrBookOrder::ItemOf(c));
    }
    AddrBookOrder::SortAndDedupe(items);
    EXPECT_EQ(Names(items), QStringList({"Al", "Bob", QString::fromUtf8("阿明"), "dave",
                                         QString::fromUtf8("李四"), QString::fromUtf8("张三"),
                                         QString::fromUtf8("★★")}));

    const auto rows = AddrBookOrder::Matching(items, QString::fromUtf8("四"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->contactId, 4u);
    EXPECT_TRUE(AddrBookOrder::Matching(items, "bob").empty());   // case-sensitive
    EXPECT_EQ(AddrBookOrder::Matching(items, QString()).size(), items.size());

    std::vector<ST_WEB_FRIEND> requests = {Request(1, "a", "alice", 0), Request(2, "c", "chair", 1),
                                           Request(3, "b", "bob", 0)};
    AddrBookOrder::SortRequests(requests);
    EXPECT_EQ(requests[0].contactId, 2u);
    EXPECT_EQ(requests[2].contactId, 1u);
}

namespace {

class AddressBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        m_mode = CTextConvert::TextModeValue();
        CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
        m_saved = g_pWebManager;
        g_pWebManager = &m_web;
        m_web.contacts = {Contact(kOwnId, "Demo User"), Contact(5002, "Demo Chair"),
                          Contact(5003, "Al")};
        m_host.ownId = kOwnId;
        m_host.lists.SetManager(&m_web);
        m_host.lists.SetOwnWebId(kOwnId);
        m_host.lists.Start();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.lists.IsAddrBookDone(); }));
        m_page = std::make_unique<CDlgWebAddressBook>(&m_host);
        m_page->SetMessage([this](const QString &, const QString &text) { m_messages << text; });
        m_page->show();
        m_page->ShowPage();
    }
    void TearDown() override
    {
        m_page.reset();
        m_host.lists.Stop();
        EXPECT_TRUE(m_host.lists.WaitThreadsEnded(30000));
        g_pWebManager = m_saved;
        CTextConvert::SetTextModeValue(m_mode);
    }

    // Starts one and waits until its thread has reported.
    void StartPointToPoint()
    {
        m_page->StartPointToPoint();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_page->IsPointToPointUnderWay(); }));
    }

    int RowOf(const QString &name) const
    {
        return int(Rows(m_page->ContactList()).indexOf(name));
    }

    FakeWebManager m_web;
    FakeWebPortalHost m_host;
    std::unique_ptr<CDlgWebAddressBook> m_page;
    QStringList m_messages;
    IWebManager *m_saved = nullptr;
    int m_mode = 0;
};

} // namespace

// The contacts with the own user, sorted; a search that finds nothing leaves the list empty
// without the empty-list picture; clearing it shows every contact again.
TEST_F(AddressBookTest, ContactsAndSearch)
{
    EXPECT_EQ(Rows(m_page->ContactList()), QStringList({"Al", "Demo User", "Demo Chair"}));
    m_page->Search("Chair");
    EXPECT_EQ(Rows(m_page->ContactList()), QStringList{"Demo Chair"});
    m_page->Search("nobody");
    EXPECT_EQ(m_page->ContactList()->count(), 0);
    EXPECT_FALSE(m_page->EmptyImage()->isVisible());
    m_page->Search(QString());
    EXPECT_EQ(m_page->ContactList()->count(), 3);
    EXPECT_TRUE(m_page->ContactList()->isVisible());
    QApplication::processEvents();   // the list lays its rows out from the event loop
    const QImage shot = m_page->grab().toImage();
    shot.save(TestSupport::OutputDir() + "/address-book.png");
    // The line under the search box, the blue request button and the first row's name.
    EXPECT_EQ(shot.pixelColor(5, 50), QColor(238, 238, 238));
    EXPECT_GT(shot.pixelColor(590, 14).blue(), shot.pixelColor(590, 14).red() + 80);
    const QRect firstRow = m_page->ContactList()->visualItemRect(m_page->ContactList()->item(0))
                               .translated(m_page->ContactList()->pos());
    bool text = false;
    for (int x = firstRow.left() + 48; x < firstRow.left() + 120 && !text; ++x) {
        for (int y = firstRow.top(); y < firstRow.bottom() && !text; ++y)
            text = shot.pixelColor(x, y).lightness() < 100;
    }
    EXPECT_TRUE(text) << "the first contact's name is not drawn";
}

// Requests: one row each with accept and refuse buttons (ids 1000 + 2 × row and one more);
// an answer the web manager takes turns the row into its outcome and shows the tip; a
// refused call changes nothing.
TEST_F(AddressBookTest, RequestsAreAnswered)
{
    m_web.friends = {Request(5003, "Al", "al", 0), Request(5002, "Demo Chair", "chair", 1)};
    m_page->EnterRequestMode();
    CListBoxFriends *list = m_page->RequestList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_FALSE(m_page->ContactList()->isVisible());
    ASSERT_EQ(Rows(list), QStringList({"Demo Chair", "Al"}));
    const auto buttons = list->RowButtons(1);
    ASSERT_TRUE(buttons.first && buttons.second);
    EXPECT_EQ(GetDlgCtrlID(buttons.first), 1002);
    EXPECT_EQ(GetDlgCtrlID(buttons.second), 1003);
    EXPECT_TRUE(buttons.first->isVisible());

    m_web.contactActionResult = 1;
    buttons.first->click();
    EXPECT_EQ(list->RowItem(1)->state, 1);
    m_web.contactActionResult = 0;
    buttons.first->click();
    ASSERT_EQ(m_web.contactActions.size(), 2u);
    EXPECT_EQ(m_web.contactActions[1], std::make_tuple(5003u, 2, uint8_t(0)));
    EXPECT_EQ(list->RowItem(1)->state, 2);
    EXPECT_FALSE(buttons.first->isVisible());
    EXPECT_EQ(m_page->Tip()->GetText(), GetLangString(5354));
    list->RowButtons(0).second->click();
    EXPECT_EQ(list->RowItem(0)->state, 3);
    EXPECT_EQ(m_page->Tip()->GetText(), GetLangString(5351));
    // Commands past the forwarded range do nothing.
    list->OnCommand(10001);
    EXPECT_EQ(m_web.contactActions.size(), 3u);
    const QImage shot = m_page->grab().toImage();
    shot.save(TestSupport::OutputDir() + "/address-book-requests.png");

    m_page->BackToContacts();
    EXPECT_TRUE(m_page->ContactList()->isVisible());
    EXPECT_FALSE(list->RowButtons(0).first);
}

// A point-to-point conference with the selected contact: created with the configured
// passwords for two users, both assigned, the contact invited and the room entered; nothing
// without a selection, with the own user, or after a refusal.
TEST_F(AddressBookTest, PointToPointConference)
{
    m_page->StartPointToPoint();
    EXPECT_TRUE(m_web.created.empty());
    m_page->ContactList()->setCurrentRow(RowOf("Demo User"));
    m_page->StartPointToPoint();
    EXPECT_TRUE(m_web.created.empty());

    m_page->ContactList()->setCurrentRow(RowOf("Demo Chair"));
    m_web.createResult = 27;
    m_web.createId = 40001;
    StartPointToPoint();
    EXPECT_EQ(m_messages, QStringList{GetLangString(5051)});
    EXPECT_TRUE(m_web.assigned.empty());
    EXPECT_TRUE(m_host.invited.empty());

    // Missing from the data server's list even after a refresh: invited, not entered.
    m_web.createResult = 0;
    m_web.createId = 40002;
    StartPointToPoint();
    EXPECT_EQ(m_host.dsRefreshes.load(), 1);
    EXPECT_TRUE(m_host.entered.empty());
    EXPECT_TRUE(m_host.enteredDirect.empty());
    EXPECT_EQ(m_host.invited.size(), 1u);
    m_host.invited.clear();
    m_host.confByte275.clear();
    m_web.assigned.clear();
    m_web.created.pop_back();

    m_web.createId = 40001;
    ST_CONF_ITEM listed{};
    listed.confId = 40001;
    m_host.dsListAfterRefresh[40001] = listed;
    StartPointToPoint();
    ASSERT_EQ(m_web.created.size(), 2u);
    EXPECT_FALSE(m_web.created[1].hadQuery);
    EXPECT_EQ(QString::fromStdString(m_web.created[1].name),
              GetLangString(5120).replace("%s", "Demo User"));
    ASSERT_EQ(m_web.assigned.size(), 1u);
    EXPECT_EQ(m_web.assigned[0].second, (std::vector<uint32_t>{kOwnId, 5002}));
    EXPECT_EQ(m_host.kind, 4);
    EXPECT_EQ(m_host.invited, (std::vector<std::pair<uint32_t, uint32_t>>{{40001, 5002}}));
    EXPECT_EQ(m_host.confByte275, std::vector<uint8_t>{1});
    EXPECT_EQ(m_host.entered, std::vector<uint32_t>{40001});
    EXPECT_TRUE(m_host.enteredDirect.empty());
    EXPECT_EQ(g_AppInfo.instantConfPwd, QByteArray("915"));
}

// The set-up of a point-to-point conference waits on a thread of its own: against a data server
// that does not answer the page returns at once and stays usable; the room follows the answer.
TEST_F(AddressBookTest, PointToPointDoesNotHoldThePage)
{
    m_page->ContactList()->setCurrentRow(RowOf("Demo Chair"));
    m_web.createId = 40001;
    ST_CONF_ITEM listed{};
    listed.confId = 40001;
    m_host.dsListAfterRefresh[40001] = listed;
    m_host.holdDsFetch = true;
    QElapsedTimer timer;
    timer.start();
    m_page->StartPointToPoint();
    const qint64 waited = timer.elapsed();
    EXPECT_LT(waited, 50);
    EXPECT_TRUE(m_page->IsPointToPointUnderWay());
    // A second double click meanwhile starts nothing more.
    m_page->StartPointToPoint();
    QApplication::processEvents();
    EXPECT_TRUE(m_host.entered.empty());
    m_host.holdDsFetch = false;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_page->IsPointToPointUnderWay(); }));
    EXPECT_EQ(m_web.created.size(), 1u);
    EXPECT_EQ(m_web.assigned.size(), 1u);
    EXPECT_EQ(m_host.entered, std::vector<uint32_t>{40001});
}
