#include "StandInFixture.h"

#include "interfaces/RecordText.h"

#include <cstring>

namespace {

class DsManagerStandInTest : public StandInFixture
{
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the fixture's own set-up has to be called
        // here, before Create is used.
        StandInFixture::SetUp();
        m_ds = Create<IDsManager>();
        ASSERT_TRUE(m_ds);
    }

    int FetchList(const char *name, const char *password, int type = 0, uint32_t confId = 0)
    {
        // Cleared on every call, so that a null pointer after a refused login says something about
        // this call and not about an earlier one.
        m_count = 0;
        m_items = nullptr;
        m_shortItems = nullptr;
        uint32_t value = 0;
        return m_ds->GetConfList("127.0.0.1", 8875, confId, name, MD5HexString(password).constData(),
                                 type, &m_count, &value, &m_items, &m_shortItems, 0);
    }

    ModuleObject<IDsManager> m_ds;
    int m_count = 0;
    // A successful fetch fills one of these two and leaves the other null, depending on whether
    // the service sends full or short records.
    const ST_CONF_ITEM *m_items = nullptr;
    const uint8_t *m_shortItems = nullptr;
};

TEST_F(DsManagerStandInTest, ConnectPicksTheFirstServerThatAnswers)
{
    ST_DS_SERVER_ENTRY entries[2]{};
    std::strcpy(entries[0].address, "10.9.9.9");
    std::strcpy(entries[1].address, "127.0.0.1");
    entries[0].port = entries[1].port = 8875;
    int chosen = -1;
    // Connect reports success with a nonzero value, the reverse of GetConfList and GetServerList,
    // where 0 is success. The chosen server comes back as an index into the array.
    EXPECT_NE(m_ds->Connect(entries, 2, &chosen), 0);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(m_ds->GetTextEncoding() & 0xFF, 1);

    // With a count of 1 only the unreachable first entry is offered, so the loopback address
    // behind it must not be tried.
    EXPECT_EQ(m_ds->Connect(entries, 1, &chosen), 0);
    EXPECT_EQ(m_ds->Connect(nullptr, 2, &chosen), 0);
}

TEST_F(DsManagerStandInTest, UnterminatedServerAddressIsReadWithinItsField)
{
    ST_DS_SERVER_ENTRY entry{};
    // Fills the whole field and leaves no terminating zero, so the reader has to stop at the
    // field's size.
    std::memset(entry.address, '1', sizeof(entry.address));
    int chosen = -1;
    EXPECT_EQ(m_ds->Connect(&entry, 1, &chosen), 0);
}

struct DsLoginCase
{
    const char *name;
    const char *user;
    const char *password;
    int type;
    int expected;
    uint32_t confId = 0;
};

// Takes SetUp and FetchList from the fixture and GetParam from the interface; the cases are listed
// below.
class DsLoginTest : public DsManagerStandInTest, public ::testing::WithParamInterface<DsLoginCase>
{
};

TEST_P(DsLoginTest, ChecksTheAccount)
{
    const DsLoginCase &c = GetParam();
    EXPECT_EQ(FetchList(c.user, c.password, c.type, c.confId), c.expected);
    if (c.expected == 0)
        EXPECT_EQ(m_count, 3);
    else
        EXPECT_EQ(m_items, nullptr);
}

// Type 1 with conference number 10002 gets in with an empty password. The name of each case
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DsLoginTest,
    ::testing::Values(DsLoginCase{"User", "user", "user123", 0, 0},
                      DsLoginCase{"Chair", "chair", "chair123", 0, 0},
                      DsLoginCase{"WrongPassword", "user", "nope", 0, Loopback::WrongPassword},
                      DsLoginCase{"UnknownAccount", "nobody", "user123", 0,
                                  Loopback::UnknownAccount},
                      DsLoginCase{"JoinByNumber", "guest", "", 1, 0, 10002},
                      DsLoginCase{"JoinByUnknownNumber", "guest", "", 2,
                                  Loopback::ConfNotFound, 4242}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DsManagerStandInTest, ListHoldsTheThreeConferences)
{
    ASSERT_EQ(FetchList("user", "user123"), 0);
    ASSERT_EQ(m_count, 3);
    ASSERT_NE(m_items, nullptr);
    EXPECT_EQ(m_shortItems, nullptr);
    // Unary plus makes a temporary value, so EXPECT_EQ binds its references to that and not to a
    // field inside the record.
    EXPECT_EQ(+m_items[0].confId, kOpenConf);
    EXPECT_EQ(RecordText::Wide(m_items[0].confName), QStringLiteral("Open conference"));
    EXPECT_EQ(+m_items[0].joinable, 1);
    EXPECT_EQ(+m_items[2].confId, kClosedConf);
    EXPECT_EQ(+m_items[2].joinable, 0);
}

TEST_F(DsManagerStandInTest, ShortRecordsAreTheFirst75Bytes)
{
    Service().SetShortConfRecords(true);
    ASSERT_EQ(FetchList("user", "user123"), 0);
    ASSERT_EQ(m_items, nullptr);
    ASSERT_NE(m_shortItems, nullptr);
    ST_CONF_ITEM second{};
    // Short records lie back to back, so the second starts one short size in. Copying avoids
    // reading through a misaligned pointer, and the fields beyond the short part stay zero.
    std::memcpy(&second, m_shortItems + kConfItemShortSize, kConfItemShortSize);
    EXPECT_EQ(+second.confId, kPasswordConf);
}

TEST_F(DsManagerStandInTest, ScriptedRefusalsComeFirst)
{
    // The refusal is scripted for two logins: correct credentials fail twice with the scripted
    // code, and the third attempt passes.
    Service().RefuseNextDsLogin(0x8011, 2);
    EXPECT_EQ(FetchList("user", "user123"), 0x8011);
    EXPECT_EQ(FetchList("user", "user123"), 0x8011);
    EXPECT_EQ(FetchList("user", "user123"), 0);
}

TEST_F(DsManagerStandInTest, ServersOfAConference)
{
    const ST_SERVER_ADDR *servers = nullptr;
    int count = 0;
    ASSERT_EQ(m_ds->GetServerList("127.0.0.1", &servers, &count, kOpenConf, "user", "user123", 2),
              0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(RecordText::Narrow(servers[0].csAddress), QByteArray("127.0.0.1"));
    EXPECT_EQ(+servers[0].csPort, 8876);
    // The count was 1 from the call before, so 0 shows that a failed lookup resets it.
    EXPECT_EQ(m_ds->GetServerList("127.0.0.1", &servers, &count, 4242, "user", "", 2),
              Loopback::ConfNotFound);
    EXPECT_EQ(count, 0);
}

TEST_F(DsManagerStandInTest, ImAndWebServers)
{
    ST_DS_SERVER_ENTRY entry{};
    std::strcpy(entry.address, "127.0.0.1");
    int chosen = 0;
    // Connect comes first because GetWebServer, unlike GetImServer, has no parameter naming a
    // server.
    ASSERT_NE(m_ds->Connect(&entry, 1, &chosen), 0);

    // No length is passed along with the buffer, so the caller must provide the full
    // kTextBufferSize.
    char im[IDsManager::kTextBufferSize];
    int imPort = 0;
    ASSERT_EQ(m_ds->GetImServer("127.0.0.1", 8875, "user", "", 0, im, &imPort), 0);
    EXPECT_STREQ(im, "127.0.0.1");
    EXPECT_EQ(imPort, 8877);

    char web[IDsManager::kTextBufferSize];
    EXPECT_EQ(m_ds->GetWebServer(web), 0);
    EXPECT_STREQ(web, "http://127.0.0.1:8878/");
}

} // namespace
