#include "StandInFixture.h"

#include "interfaces/IImHandler.h"
#include "interfaces/RecordText.h"

#include <mutex>
#include <thread>

namespace {

// Records what the IM library reports, and on which thread.
class RecordingImHandler : public IImHandler
{
public:
    struct Event
    {
        std::string what;
        std::thread::id thread;
        ST_CONF_INVITE invite{};
        int value = 0;
    };

    void OnInvite(const ST_CONF_INVITE *invite) override { Add("invite", 0, invite); }
    void OnInviteRefused(uint32_t value) override { Add("refused", int(value)); }
    void HandleIMLoginFailed(int32_t errorId) override { Add("loginFailed", errorId); }
    void OnBookedRoomMemberAdded() override { Add("memberAdded", 0); }
    void OnRepeatLogin() override { Add("repeatLogin", 0); }
    void OnImSlot5(uint32_t, uint32_t, uint32_t) override { Add("slot5", 0); }
    void OnTrayUpdate(uint8_t state) override { Add("state", state); }

    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    void Add(const char *what, int value, const ST_CONF_INVITE *invite = nullptr)
    {
        std::lock_guard lock(m_mutex);
        Event event{what, std::this_thread::get_id(), {}, value};
        if (invite)
            event.invite = *invite;
        m_events.push_back(event);
    }

    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

class ImManagerStandInTest : public StandInFixture
{
protected:
    void SetUp() override
    {
        StandInFixture::SetUp();
        m_im = Create<IImManager>();
        ASSERT_TRUE(m_im);
        m_im->SetHandler(&m_handler);
    }

    void TearDown() override
    {
        m_im.Reset();    // unregisters before the handler goes
        StandInFixture::TearDown();
    }

    bool WaitForEvents(std::size_t count)
    {
        return TestSupport::WaitFor([&] { return m_handler.Events().size() >= count; });
    }

    RecordingImHandler m_handler;
    ModuleObject<IImManager> m_im;
};

TEST_F(ImManagerStandInTest, InvitationAndStateArriveOnTheLibrarysThread)
{
    m_im->SetLoginParams("127.0.0.1", 8877, "user", "user123", "");
    ASSERT_NE(m_im->Login(), 0);

    Service().SendInvitation(QStringLiteral("Alice"), kOpenConf, QStringLiteral("Open conference"));
    Service().SetImState(2);
    ASSERT_TRUE(WaitForEvents(2));

    const auto events = m_handler.Events();
    EXPECT_EQ(events[0].what, "invite");
    EXPECT_EQ(+events[0].invite.confId, kOpenConf);
    EXPECT_EQ(RecordText::Narrow(events[0].invite.inviterName), QByteArray("Alice"));
    EXPECT_EQ(RecordText::Narrow(events[0].invite.confName), QByteArray("Open conference"));
    EXPECT_EQ(events[1].what, "state");
    EXPECT_EQ(events[1].value, 2);
    for (const auto &event : events) {
        EXPECT_NE(event.thread, std::this_thread::get_id());
        EXPECT_EQ(event.thread, Service().ServiceThreadId());
    }
}

TEST_F(ImManagerStandInTest, RepeatedLoginAndLoginFailureNotices)
{
    m_im->SetLoginParams("127.0.0.1", 8877, "user", nullptr, MD5HexString("user123"));
    ASSERT_NE(m_im->Login(), 0);
    Service().SendRepeatLogin();
    Service().SendImLoginFailed(0x8007);
    ASSERT_TRUE(WaitForEvents(2));
    const auto events = m_handler.Events();
    EXPECT_EQ(events[0].what, "repeatLogin");
    EXPECT_EQ(events[1].what, "loginFailed");
    EXPECT_EQ(events[1].value, 0x8007);
}

struct ImLoginCase
{
    const char *name;
    const char *address;
    int port;
    const char *user;
    const char *password;
};

class ImRefusedLoginTest : public ImManagerStandInTest,
                           public ::testing::WithParamInterface<ImLoginCase>
{
};

TEST_P(ImRefusedLoginTest, GetsNoEvents)
{
    const ImLoginCase &c = GetParam();
    m_im->SetLoginParams(c.address, c.port, c.user, c.password, "");
    EXPECT_EQ(m_im->Login(), 0);
    Service().SendRepeatLogin();
    ASSERT_TRUE(Service().WaitIdle(0));
    EXPECT_TRUE(m_handler.Events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImRefusedLoginTest,
    ::testing::Values(ImLoginCase{"WrongPassword", "127.0.0.1", 8877, "user", "nope"},
                      ImLoginCase{"UnknownAccount", "127.0.0.1", 8877, "nobody", "user123"},
                      ImLoginCase{"WrongServer", "127.0.0.9", 8877, "user", "user123"},
                      ImLoginCase{"WrongPort", "127.0.0.1", 1, "user", "user123"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImManagerStandInTest, LoggedOutObjectGetsNoEvents)
{
    m_im->SetLoginParams("127.0.0.1", 8877, "user", "user123", "");
    ASSERT_NE(m_im->Login(), 0);
    m_im->Logout();
    Service().SendInvitation(QStringLiteral("Alice"), kOpenConf, QStringLiteral("x"));
    ASSERT_TRUE(Service().WaitIdle(0));
    EXPECT_TRUE(m_handler.Events().empty());
}

} // namespace
