/*
 * Tests the web manager module: log-in, lists, booking, contact requests and a scripted refusal.
 * Calls go in through the module object, and results are checked both in the records it returns
 * and in the loopback service behind it. The two share one state, so a conference booked through
 * the module can be found in the service, and a request added to the service shows up in the
 * module's list. Apart from the calls that check the state before it, a log-in comes first, and
 * the logged-in user decides which contact requests are seen.
 */
#include "StandInFixture.h"

#include "interfaces/RecordText.h"

namespace {

class WebManagerStandInTest : public StandInFixture
{
protected:
    // The base goes first, so that the scenario is loaded before the module object is created.
    void SetUp() override
    {
        StandInFixture::SetUp();
        m_web = Create<IWebManager>();
        ASSERT_TRUE(m_web);
    }

    // The name goes into the query unencoded, so it must not hold characters such as '&', '%' or
    // '+'. The password travels as its MD5 digest in hex, which needs no encoding.
    int Login(const char *name, const char *password)
    {
        return m_web->Login(std::string("userName=") + name + "&userPassword="
                            + MD5HexString(password).toStdString() + "&type=3&client=3");
    }

    // Destroyed with the fixture object, which is after TearDown has reset the service.
    ModuleObject<IWebManager> m_web;
};

TEST_F(WebManagerStandInTest, LoginFillsTheUserBlock)
{
    ST_WEB_USER_INFO info{};
    // Nobody is logged in yet, so there is no user block to give out.
    EXPECT_EQ(m_web->GetUserInfo(&info), -1);
    EXPECT_EQ(Login("user", "wrong"), Loopback::WrongPassword);
    ASSERT_EQ(Login("user", "user123"), 0);
    ASSERT_EQ(m_web->GetUserInfo(&info), 0);
    // The unary plus makes a temporary copy of the field, because gtest binds its arguments by
    // reference and a packed field does not allow that. It also widens small integers to int, so
    // they print as numbers.
    EXPECT_EQ(+info.webUserId, 5001u);
    EXPECT_EQ(RecordText::Wide(info.displayName), QStringLiteral("Demo User"));
    ST_WEB_ACCOUNT_INFO account{};
    ASSERT_EQ(m_web->GetAccountInfo(&account), 0);
    EXPECT_EQ(+account.maxUserCount, 50u);
}

TEST_F(WebManagerStandInTest, ListsAndContacts)
{
    ASSERT_EQ(Login("user", "user123"), 0);
    std::vector<ST_WEB_CONF_INFO> conferences;
    ASSERT_EQ(m_web->GetConfList(conferences), 0);
    // Fatal on purpose: the checks below index into the list and rely on its order.
    ASSERT_EQ(conferences.size(), 3u);
    EXPECT_EQ(+conferences[1].confType, 2);
    EXPECT_EQ(RecordText::Narrow(conferences[1].plan), QByteArray("1,3,5"));
    EXPECT_EQ(RecordText::Wide(conferences[2].endTime), QStringLiteral("2027-01-15 16:30:00"));
    EXPECT_EQ(+conferences[1].confId, kPasswordConf);
    EXPECT_EQ(RecordText::Wide(conferences[1].confPwd), QStringLiteral("conf123"));

    std::vector<ST_WEB_CONTACT> contacts;
    ASSERT_EQ(m_web->GetContacts(50, contacts), 0);
    ASSERT_EQ(contacts.size(), 4u);
    EXPECT_EQ(+contacts[1].contactId, 5002u);
    EXPECT_EQ(RecordText::Narrow(contacts[1].account), QByteArray("chair"));
}

TEST_F(WebManagerStandInTest, BookingAddsAConferenceWithItsMembers)
{
    ASSERT_EQ(Login("chair", "chair123"), 0);
    // Starts at 0, so the check after the call proves that CreateConf wrote the new id.
    uint32_t id = 0;
    const std::string query = "&confName=Booked";
    ASSERT_EQ(m_web->CreateConf(&id, "Booked", "", "480917", 9, "1", "1", "1", &query), 0);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(m_web->AssignConfUsers(id, {5001, 5002}, 1), 0);
    // The edit names 5002 only, yet both members stay: 5001 is listed without the admin mark and
    // 5002 with it.
    ASSERT_EQ(m_web->EditConfUsers(id, {5002}, 1), 0);

    std::vector<ST_WEB_CONF_MEMBER> members;
    ASSERT_EQ(m_web->GetConfDetail(id, members), 0);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(+members[0].isAdmin, 0);
    EXPECT_EQ(+members[1].isAdmin, 1);
    EXPECT_EQ(RecordText::Wide(members[1].displayName), QStringLiteral("Demo Chair"));

    // The booked conference is one of the service's: the conference server knows it too.
    EXPECT_TRUE(Service().FindConference(id).has_value());
    EXPECT_EQ(m_web->CancelConf(id), 0);
    EXPECT_FALSE(Service().FindConference(id).has_value());
}

// The booking query is read as a web service reads it: each value URL-decoded, so a value
// that holds "&isPublic=1" stays inside its field; a modification with a query changes the
// booking, kind included.
TEST_F(WebManagerStandInTest, BookingQueryIsDecodedAndStored)
{
    ASSERT_EQ(Login("chair", "chair123"), 0);
    uint32_t id = 0;
    // Fields must be split at '&' before they are decoded. Here %26 gives '&', %3D gives '=', %20
    // and '+' give a space, and %E4%BC%9A is one character in UTF-8. Decoding first would cut
    // confName down to "Plan " and create a second isPublic field.
    const std::string once = "&confName=Plan%20%26isPublic%3D1&confPwd=secret1&chairPwd=chair99"
                             "&maxUserCount=50&isPublic=0&isReservedConf=1&isOnOff=1"
                             "&startTime=2027-03-01%2009%3A30%3A00"
                             "&endTime=2027-03-01%2011%3A30%3A00&plan=&beginTime=&overTime="
                             "&confDesc=a%26b%E4%BC%9A+c";
    // The name, the passwords and the user count passed as plain arguments differ from those in
    // the query, so the checks below show that the query's name and passwords are the ones stored.
    ASSERT_EQ(m_web->CreateConf(&id, "ignored", "x", "y", 9, "0", "1", "1", &once), 0);
    // Fetches the list anew on each call, so it sees the effect of a modification. It returns a
    // value, which rules out the ASSERT macros; a missing conference is recorded as a failure and
    // an empty record comes back.
    auto find = [&]() -> ST_WEB_CONF_INFO {
        std::vector<ST_WEB_CONF_INFO> list;
        EXPECT_EQ(m_web->GetConfList(list), 0);
        for (const ST_WEB_CONF_INFO &info : list) {
            if (info.confId == id)
                return info;
        }
        ADD_FAILURE() << "conference " << id << " is not listed";
        return {};
    };
    ST_WEB_CONF_INFO info = find();
    EXPECT_EQ(RecordText::Wide(info.confName), QStringLiteral("Plan &isPublic=1"));
    EXPECT_EQ(RecordText::Wide(info.confPwd), QStringLiteral("secret1"));
    EXPECT_EQ(RecordText::Wide(info.chairPwd), QStringLiteral("chair99"));
    EXPECT_EQ(+info.isPublic, 0);
    EXPECT_EQ(+info.confType, 1);
    EXPECT_EQ(RecordText::Wide(info.startTime), QStringLiteral("2027-03-01 09:30:00"));
    EXPECT_EQ(RecordText::Wide(info.endTime), QStringLiteral("2027-03-01 11:30:00"));
    EXPECT_EQ(RecordText::Wide(info.confDesc), QString::fromUtf8("a&b\xE4\xBC\x9A c"));

    // The time span runs over midnight, 23:00 to 01:00, and must be stored as given.
    const std::string weekly = "&confName=Weekly&confPwd=&chairPwd=chair99&maxUserCount=50"
                               "&isPublic=2&isReservedConf=2&isOnOff=1&startTime=&endTime="
                               "&plan=7&beginTime=23%3A00&overTime=01%3A00&confDesc=";
    ASSERT_EQ(m_web->ModifyConf(id, "Weekly", "", "chair99", 50, "2", "2", "1", &weekly), 0);
    info = find();
    EXPECT_EQ(RecordText::Wide(info.confName), QStringLiteral("Weekly"));
    EXPECT_EQ(+info.confType, 2);
    // isPublic=2 in the query reads back as 1, where 0 read back as 0 above.
    EXPECT_EQ(+info.isPublic, 1);
    EXPECT_EQ(RecordText::Narrow(info.plan), QByteArray("7"));
    EXPECT_EQ(RecordText::Wide(info.beginTime), QStringLiteral("23:00"));
    EXPECT_EQ(RecordText::Wide(info.overTime), QStringLiteral("01:00"));
    // The empty startTime in the query clears the one stored by the first booking.
    EXPECT_EQ(RecordText::Wide(info.startTime), QString());
}

// Contact requests are the logged-in user's own; an answer is recorded and changes the
// request, an answer to a request that does not exist is refused.
TEST_F(WebManagerStandInTest, ContactRequestsAndTheirAnswers)
{
    Service().AddContactRequest(5001, 5002, 1);
    // This request belongs to 5002, so the list of the logged-in user 5001 holds one entry and not
    // two.
    Service().AddContactRequest(5002, 5003, 0);
    ASSERT_EQ(Login("user", "user123"), 0);
    std::vector<ST_WEB_FRIEND> list;
    ASSERT_EQ(m_web->GetAddressBook(1, 15, list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(+list[0].contactId, 5002u);
    EXPECT_EQ(+list[0].state, 1);
    EXPECT_EQ(+list[0].direction, 1);
    EXPECT_EQ(RecordText::Wide(list[0].displayName), QStringLiteral("Demo Chair"));
    EXPECT_EQ(QByteArray(list[0].sortKey), QByteArray("chair"));

    // The arguments are contact, answer and direction, as the journal line below spells out.
    EXPECT_EQ(m_web->ContactAction(5002, 2, 1), 0);
    // 5003 does have a request, but with 5002; for user 5001 there is none to answer.
    EXPECT_NE(m_web->ContactAction(5003, 3, 0), 0);
    // The list holds copies, so it is fetched again to see the state go from 1 to 2.
    ASSERT_EQ(m_web->GetAddressBook(1, 15, list), 0);
    EXPECT_EQ(+list[0].state, 2);
    EXPECT_TRUE(Service().Journal().contains("WebContactAction contact=5002 answer=2 direction=1"));
}

TEST_F(WebManagerStandInTest, ScriptedRefusalOfABooking)
{
    ASSERT_EQ(Login("chair", "chair123"), 0);
    // Set after the log-in, which is a web call itself and could otherwise take the refusal meant
    // for the booking.
    Service().RefuseNextWebCall(27);
    // Starts away from 0, so the last check shows that a refused booking clears the id.
    uint32_t id = 99;
    EXPECT_EQ(m_web->CreateConf(&id, "Booked", "", "480917", 9, "1", "1", "1", nullptr), 27);
    EXPECT_EQ(id, 0u);
}

} // namespace
