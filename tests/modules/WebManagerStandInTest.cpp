#include "StandInFixture.h"

#include "interfaces/RecordText.h"

namespace {

class WebManagerStandInTest : public StandInFixture
{
protected:
    void SetUp() override
    {
        StandInFixture::SetUp();
        m_web = Create<IWebManager>();
        ASSERT_TRUE(m_web);
    }

    int Login(const char *name, const char *password)
    {
        return m_web->Login(std::string("userName=") + name + "&userPassword="
                            + MD5HexString(password).toStdString() + "&type=3&client=3");
    }

    ModuleObject<IWebManager> m_web;
};

TEST_F(WebManagerStandInTest, LoginFillsTheUserBlock)
{
    ST_WEB_USER_INFO info{};
    EXPECT_EQ(m_web->GetUserInfo(&info), -1);
    EXPECT_EQ(Login("user", "wrong"), Loopback::WrongPassword);
    ASSERT_EQ(Login("user", "user123"), 0);
    ASSERT_EQ(m_web->GetUserInfo(&info), 0);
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
    uint32_t id = 0;
    const std::string query = "&confName=Booked";
    ASSERT_EQ(m_web->CreateConf(&id, "Booked", "", "480917", 9, "1", "1", "1", &query), 0);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(m_web->AssignConfUsers(id, {5001, 5002}, 1), 0);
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

TEST_F(WebManagerStandInTest, ScriptedRefusalOfABooking)
{
    ASSERT_EQ(Login("chair", "chair123"), 0);
    Service().RefuseNextWebCall(27);
    uint32_t id = 99;
    EXPECT_EQ(m_web->CreateConf(&id, "Booked", "", "480917", 9, "1", "1", "1", nullptr), 27);
    EXPECT_EQ(id, 0u);
}

} // namespace
