#include "web/DlgEstablishConf.h"
#include "web/DlgSelectUser.h"
#include "web/DlgWebConfDetail.h"
#include "web/DlgWebConfList.h"
#include "web/BookingForm.h"
#include "web/WebConfTexts.h"

#include "common/TestSupport.h"
#include "conference/ProcessModules.h"
#include "foundation/ConfigManger.h"
#include "foundation/TextConvert.h"
#include "support/FakeModules.h"
#include "support/FakeWebPortalHost.h"
#include "ui/ComboBoxXP.h"
#include "ui/EditXP.h"
#include "ui/IconListBox.h"
#include "ui/QVDateTimeCtrl.h"
#include "ui/QvPngButton.h"
#include "ui/RoundStaticEdit.h"
#include "ui/TransparentStatic.h"

#include "WebTestRecords.h"

#include <QLocale>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <future>

namespace {

constexpr uint32_t kOwnId = 5001;

ST_WEB_CONTACT Contact(uint32_t id, const QString &name)
{
    ST_WEB_CONTACT c{};
    c.contactId = id;
    RecordText::SetWide(c.displayName, name);
    return c;
}

ST_WEB_CONF_MEMBER Member(uint32_t id, const QString &name, uint8_t admin)
{
    ST_WEB_CONF_MEMBER m{};
    m.userId = id;
    RecordText::SetWide(m.displayName, name);
    m.isAdmin = admin;
    return m;
}

QStringList Rows(const CIconListBox *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

void SelectRows(CIconListBox *list, std::initializer_list<int> rows)
{
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

// The booking page over a fake web manager; the host's address book holds the own user and
// four contacts, one without a name.
class BookingWindowsTest : public ::testing::Test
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
                          Contact(5003, "alice Longname Person"), Contact(5004, "BOB"),
                          Contact(5005, "")};
        m_host.ownId = kOwnId;
        m_host.lists.SetManager(&m_web);
        m_host.lists.SetOwnWebId(kOwnId);
        m_host.lists.Start();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.lists.IsAddrBookDone(); }));
        m_list = std::make_unique<CDlgWebConfList>();
        m_list->SetHandler(&m_host);
        m_list->show();
        m_list->OpenBooking();
        m_page = m_list->BookingPage();
        ASSERT_TRUE(m_page);
        m_page->SetMessage([this](const QString &, const QString &text) { m_messages << text; });
        m_page->SetQuestion([this](const QString &, const QString &text) {
            m_messages << text;
            return m_answer;
        });
    }
    void TearDown() override
    {
        m_list.reset();
        m_host.lists.Stop();
        g_pWebManager = m_saved;
        CTextConvert::SetTextModeValue(m_mode);
    }

    void Fill(const QString &name, const QString &chairPwd)
    {
        m_page->Edit(CDlgEstablishConf::IdName)->setText(name);
        m_page->Edit(CDlgEstablishConf::IdChairPwd)->setText(chairPwd);
    }

    FakeWebManager m_web;
    FakeWebPortalHost m_host;
    std::unique_ptr<CDlgWebConfList> m_list;
    CDlgEstablishConf *m_page = nullptr;
    QStringList m_messages;
    int m_answer = IDOK;
    IWebManager *m_saved = nullptr;
    int m_mode = 0;
};

} // namespace

// The picker lists the named contacts and the own user; choosing, searching, applying and
// the one-user warning; applying administrators makes them participants too; a participant
// taken off again leaves the administrators.
TEST_F(BookingWindowsTest, PickerChoosesParticipantsAndAdministrators)
{
    m_page->OnCommand(CDlgEstablishConf::IdChooseParticipants);
    CDlgSelectUser *picker = m_page->Picker();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_FALSE(m_page->Control(CDlgEstablishConf::IdChooseAdmins)->isEnabled());
    // The own user is placed on the right once; the nameless contact is not offered.
    EXPECT_EQ(Rows(picker->Chosen()), QStringList{"Demo User"});
    EXPECT_EQ(Rows(picker->Candidates()),
              (QStringList{"Demo Chair", "alice Long...", "BOB"}));

    // Only the own user chosen: applying and closing both warn and keep the picker open.
    picker->OnCommand(CDlgSelectUser::IdApply);
    picker->OnCommand(CDlgSelectUser::IdClose);
    EXPECT_EQ(m_messages, (QStringList{GetLangString(5360), GetLangString(5360)}));
    EXPECT_TRUE(picker->isVisible());

    picker->Search("bo");
    EXPECT_EQ(Rows(picker->Candidates()), QStringList{"BOB"});
    picker->Search(QString());
    SelectRows(picker->Candidates(), {0, 2});
    picker->OnCommand(CDlgSelectUser::IdChoose);
    EXPECT_EQ(Rows(picker->Candidates()), QStringList{"alice Long..."});
    EXPECT_EQ(Rows(picker->Chosen()), (QStringList{"Demo User", "Demo Chair", "BOB"}));
    picker->OnCommand(CDlgSelectUser::IdApply);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(m_page->Control(CDlgEstablishConf::IdChooseAdmins)->isEnabled());
    EXPECT_EQ(m_page->Members().participants.size(), 3u);
    EXPECT_EQ(m_page->Label(CDlgEstablishConf::IdParticipants)->GetWindowText(),
              QString::fromUtf8("Dem...\xE3\x80\x81" "Dem...\xE3\x80\x81" "BOB"));

    // Administrators: the own user is added on the first opening; choosing alice makes her a
    // participant too.
    m_page->OnCommand(CDlgEstablishConf::IdChooseAdmins);
    EXPECT_EQ(Rows(picker->Chosen()), QStringList{"Demo User"});
    EXPECT_EQ(Rows(picker->Candidates()),
              (QStringList{"Demo Chair", "alice Long...", "BOB"}));
    SelectRows(picker->Candidates(), {1});
    picker->OnCommand(CDlgSelectUser::IdChoose);
    picker->OnCommand(CDlgSelectUser::IdApply);
    EXPECT_EQ(m_page->Members().admins.size(), 2u);
    EXPECT_EQ(m_page->Members().participants.size(), 4u);

    // Reopened, the participants show on the right again; alice taken off leaves both sets.
    m_page->OnCommand(CDlgEstablishConf::IdChooseParticipants);
    EXPECT_EQ(picker->Chosen()->count(), 4);
    const QStringList chosen = Rows(picker->Chosen());
    SelectRows(picker->Chosen(), {int(chosen.indexOf("alice Long..."))});
    picker->OnCommand(CDlgSelectUser::IdRemove);
    picker->OnCommand(CDlgSelectUser::IdApply);
    EXPECT_EQ(m_page->Members().participants.count(5003), 0u);
    EXPECT_EQ(m_page->Members().admins.count(5003), 0u);
    EXPECT_EQ(m_page->Members().admins.size(), 1u);
}

// The duration boxes never give nothing at all, and keep the hours the user chose.
TEST_F(BookingWindowsTest, DurationBoxRules)
{
    CComboBoxXP *hours = m_page->Combo(CDlgEstablishConf::IdHours);
    CComboBoxXP *minutes = m_page->Combo(CDlgEstablishConf::IdMinutes);
    EXPECT_EQ(hours->currentText(), "2");
    EXPECT_EQ(minutes->currentText(), "0");
    hours->setCurrentIndex(0);
    m_page->OnHoursChanged();
    EXPECT_EQ(minutes->currentText(), "10");
    hours->setCurrentIndex(3);
    minutes->setCurrentIndex(0);
    m_page->OnMinutesChanged();
    EXPECT_EQ(hours->currentText(), "3");
    hours->setCurrentIndex(0);
    m_page->OnHoursChanged();
    minutes->setCurrentIndex(0);
    m_page->OnMinutesChanged();
    EXPECT_EQ(hours->currentText(), "1");
}

// The first failing field shows its warning beside it; taking the focus hides it again.
TEST_F(BookingWindowsTest, ValidationWarningShowsAtTheField)
{
    Fill("   ", "chair99");
    m_page->OnCommand(CDlgEstablishConf::IdSubmit);
    CTransparentStatic *warning = m_page->Label(CDlgEstablishConf::IdWarning);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->GetWindowText(), GetLangString(10406));
    EXPECT_TRUE(m_web.created.empty());

    Fill("Review", "chair");
    m_page->Edit(CDlgEstablishConf::IdConfPwd)->setText("12345");
    m_page->OnCommand(CDlgEstablishConf::IdSubmit);
    EXPECT_EQ(warning->GetWindowText(), GetLangString(10400));
    EXPECT_EQ(warning->y(), m_page->Edit(CDlgEstablishConf::IdConfPwd)->y() + 6 + 3);
    m_page->Edit(CDlgEstablishConf::IdConfPwd)->clear();
    m_page->OnCommand(CDlgEstablishConf::IdSubmit);
    EXPECT_EQ(warning->GetWindowText(), GetLangString(10400));
    const QImage shot = m_page->grab().toImage();
    shot.save(TestSupport::OutputDir() + "/booking-warning.png");
    // Red warning text right of the chair password box.
    const QRect area = warning->geometry();
    bool red = false;
    for (int x = area.left(); x < area.right() && !red; ++x) {
        for (int y = area.top(); y < area.bottom() && !red; ++y)
            red = shot.pixelColor(x, y).red() > 180 && shot.pixelColor(x, y).green() < 120;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(m_web.created.empty());
}

// A new booking with nobody chosen sends the own user as participant and administrator; the
// query text carries the form; refusals show their texts; members that cannot be set are
// reported, not announced as booked.
TEST_F(BookingWindowsTest, SubmitNewBooking)
{
    Fill("A&B", "chair99");
    m_page->DateTime(CDlgEstablishConf::IdDate)->setDate(QDate::currentDate().addDays(1));
    m_web.createId = 30001;
    m_answer = IDCANCEL;   // book another
    m_page->OnCommand(CDlgEstablishConf::IdSubmit);
    ASSERT_EQ(m_web.created.size(), 1u);
    EXPECT_EQ(m_web.created[0].name, "A&B");
    ASSERT_TRUE(m_web.created[0].hadQuery);
    EXPECT_EQ(m_web.created[0].query.rfind("&confName=A%26B&confPwd=&chairPwd=chair99"
                                           "&maxUserCount=0&isPublic=1&isReservedConf=1",
                                           0),
              0u);
    ASSERT_EQ(m_web.assigned.size(), 1u);
    EXPECT_EQ(m_web.assigned[0].second, std::vector<uint32_t>{kOwnId});
    ASSERT_EQ(m_web.adminsSet.size(), 1u);
    EXPECT_EQ(m_web.adminsSet[0].second, std::vector<uint32_t>{kOwnId});
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], GetLangString(10427) + "30001");
    // Book another: the page is empty again and stays.
    EXPECT_TRUE(m_page->Edit(CDlgEstablishConf::IdName)->text().isEmpty());
    EXPECT_TRUE(m_page->isVisible());

    struct Case
    {
        int result;
        uint32_t id;
        int assign;
        unsigned text;
    };
    const Case cases[] = {{27, 0, 0, 5051}, {31, 0, 0, 5054}, {5, 0, 0, 10430},
                          {0, 0, 0, 10430}, {0, 30002, 1, 10484}};
    for (const Case &c : cases) {
        m_list->OpenBooking();
        Fill("Review", "chair99");
        m_web.createResult = c.result;
        m_web.createId = c.id;
        m_web.assignResult = c.assign;
        m_messages.clear();
        const std::size_t assigned = m_web.assigned.size();
        m_page->OnCommand(CDlgEstablishConf::IdSubmit);
        SCOPED_TRACE(c.result);
        EXPECT_EQ(m_messages, QStringList{GetLangString(c.text)});
        EXPECT_EQ(m_web.assigned.size(), assigned + (c.id ? 1 : 0));
        EXPECT_TRUE(m_page->Button(CDlgEstablishConf::IdSubmit)->isEnabled());
    }
}

// A booked weekly conference loads with its weekday, a duration of a day or more and its
// members; saving sends the modification and shows the details with the new values; a
// refused modification is shown and the page stays.
TEST_F(BookingWindowsTest, EditABookedConference)
{
    ST_WEB_CONF_INFO info = WebConf(20002, 2, "Weekly", {}, "7");
    RecordText::SetWide(info.beginTime, QStringLiteral("09:00"));
    RecordText::SetWide(info.overTime, QStringLiteral("09:00"));
    RecordText::SetWide(info.chairPwd, QStringLiteral("chair99"));
    info.isPublic = 2;
    const std::vector<ST_WEB_CONF_MEMBER> members = {Member(kOwnId, "Demo User", 1),
                                                     Member(5004, "BOB", 0)};
    m_list->EditConference(info, "Dem...、BOB", members);
    CDlgEstablishConf *page = m_list->EditPage();
    ASSERT_TRUE(page && page->isVisible());
    page->SetMessage([this](const QString &, const QString &text) { m_messages << text; });
    EXPECT_EQ(page->Weekday(), 1);
    EXPECT_EQ(page->Combo(CDlgEstablishConf::IdHours)->currentText(), "24");
    EXPECT_EQ(page->Button(CDlgEstablishConf::IdNoConfPwd)->GetCheck(), 1);
    EXPECT_FALSE(page->Edit(CDlgEstablishConf::IdConfPwd)->isEnabled());
    EXPECT_EQ(page->Label(CDlgEstablishConf::IdAdmins)->GetWindowText(), "Dem...");
    EXPECT_EQ(page->DateTime(CDlgEstablishConf::IdDate)->date().dayOfWeek(), 7);

    page->Edit(CDlgEstablishConf::IdName)->setText("Weekly 2");
    m_web.modifyResult = 1;
    page->OnCommand(CDlgEstablishConf::IdSubmit);
    EXPECT_EQ(m_messages, QStringList{GetLangString(10481)});
    EXPECT_TRUE(page->isVisible());

    m_web.modifyResult = 0;
    page->OnCommand(CDlgEstablishConf::IdSubmit);
    ASSERT_EQ(m_web.modified.size(), 2u);
    EXPECT_EQ(m_web.modified[1].confId, 20002u);
    EXPECT_NE(m_web.modified[1].query.find("&isPublic=2&isReservedConf=2&isOnOff=1&startTime="
                                           "&endTime=&plan=7&beginTime=09%3A00&overTime=09%3A00"),
              std::string::npos);
    EXPECT_EQ(m_web.assigned.back().second, (std::vector<uint32_t>{kOwnId, 5004}));
    EXPECT_EQ(m_web.adminsSet.back().second, std::vector<uint32_t>{kOwnId});
    EXPECT_FALSE(page->isVisible());
    ASSERT_TRUE(m_list->Detail() && m_list->Detail()->isVisible());
    EXPECT_EQ(m_list->Detail()->Model().NameText(), "Weekly 2");
}

// Edit while the address book is still being fetched keeps the details on screen (no empty
// page); once the fetch is over Edit opens the page.
TEST_F(BookingWindowsTest, EditWhileTheAddressBookIsFetchedKeepsTheDetails)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    m_web.beforeContacts = [released] { released.wait(); };
    m_host.lists.Stop();
    m_host.lists.Start();
    ASSERT_FALSE(m_host.lists.IsAddrBookIdle());

    const ST_WEB_CONF_INFO info = WebConf(20002, 1, "Review");
    m_list->ShowDetail(info);
    ASSERT_TRUE(m_list->Detail() && m_list->Detail()->isVisible());
    m_list->EditConference(info, "Dem...", {Member(kOwnId, "Demo User", 1)});
    EXPECT_TRUE(m_list->Detail()->isVisible()) << "the details stay";
    EXPECT_FALSE(m_list->EditPage() && m_list->EditPage()->isVisible());

    release.set_value();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_host.lists.IsAddrBookIdle(); }));
    m_list->EditConference(info, "Dem...", {Member(kOwnId, "Demo User", 1)});
    ASSERT_TRUE(m_list->EditPage());
    EXPECT_TRUE(m_list->EditPage()->isVisible());
    EXPECT_FALSE(m_list->Detail()->isVisible());
}

// A booked conference shows its own day whatever today is: a one-off one its start date, a
// weekly one the day of this week (Sunday first) with its weekday, though that lies before today
// and a new booking could not pick it.
TEST_F(BookingWindowsTest, EditPageShowsTheBookedDayBeforeToday)
{
    const QDate today = QDate::currentDate();
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    struct Case
    {
        uint8_t kind;
        QString start;
        const char *plan;
        QDate shown;
    };
    const QDate past = today.addDays(-3);
    const Case cases[] = {
        {1, past.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"), "", past},
        {2, {}, "7", sunday},
        {2, {}, "1", sunday.addDays(1)},
        {2, {}, "3", sunday.addDays(3)},
        {2, {}, "6", sunday.addDays(6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan);
        ST_WEB_CONF_INFO info = WebConf(20003, c.kind, "Booked", c.start, c.plan);
        RecordText::SetWide(info.beginTime, QStringLiteral("09:00"));
        RecordText::SetWide(info.overTime, QStringLiteral("10:00"));
        m_list->EditConference(info, "Dem...", {Member(kOwnId, "Demo User", 1)});
        CDlgEstablishConf *page = m_list->EditPage();
        ASSERT_TRUE(page && page->isVisible());
        EXPECT_EQ(page->DateTime(CDlgEstablishConf::IdDate)->date(), c.shown);
        page->OnCommand(CDlgEstablishConf::IdBack);
    }
}

// The weekday names stand in the order of a weekly plan's digits, 1 Monday … 7 Sunday, in
// every language; the booking page names the weekday of the chosen date (counted from Sunday)
// and plans a booking on that day for the same digit.
TEST_F(BookingWindowsTest, WeekdayNamesFollowThePlanDigits)
{
    CConfigManger &config = CConfigManger::Instance();
    const int saved = config.GetUiValue();
    const QLocale locales[] = {
        QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)};
    const QDate monday(2026, 12, 14);
    ASSERT_EQ(monday.dayOfWeek(), 1);
    for (int language = 0; language < 3; ++language) {
        config.SetLanguage(language);
        const QStringList names = WebConfTexts::WeekdayNames();
        for (int digit = 1; digit <= 7; ++digit) {
            const QString day = locales[language].dayName(digit, QLocale::ShortFormat);
            EXPECT_EQ(WebConfTexts::DetailWeekdays(QByteArray::number(digit), names), day)
                << language << " " << digit;
            m_page->SetWeekday(0, monday.addDays(digit - 1));
            EXPECT_EQ(m_page->Label(CDlgEstablishConf::IdWeekday)->GetWindowText(),
                      GetLangString(10451).replace(QLatin1String("%s"), day))
                << language << " " << digit;
            EXPECT_EQ(Booking::PlanDigit(m_page->Weekday()), digit);
        }
    }
    config.SetLanguage(saved);
}

// The book button asks the account first: one that may not book is told so, one in another
// booking mode gets nothing, and only mode 2 opens the booking page.
TEST_F(BookingWindowsTest, BookButtonChecksTheAccount)
{
    struct Case
    {
        uint8_t flag;
        uint8_t mode;
        bool told;
        bool opens;
    };
    const Case cases[] = {{0, 2, true, false}, {0, 1, true, false}, {1, 1, false, false},
                          {1, 2, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flag) << " " << int(c.mode));
        m_host.bookingFlag = c.flag;
        m_host.bookingMode = c.mode;
        CDlgWebConfList list;
        list.SetHandler(&m_host);
        list.show();
        QStringList told;
        list.SetMessageSink([&](const QString &, const QString &text) { told << text; });
        list.BookButton()->click();
        EXPECT_EQ(told, c.told ? QStringList{GetLangString(5051)} : QStringList{});
        EXPECT_EQ(list.BookingPage() && list.BookingPage()->isVisible(), c.opens);
    }
}
