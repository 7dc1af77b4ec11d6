/*
 * Logs an IImManager in to the loopback service and checks which events reach its handler. The
 * fixture registers a recording handler before any login; a test then has the service send
 * something and reads the record. Where events are expected it waits for their number, and where
 * none may come it waits until the service is idle. Events are delivered on the service's thread,
 * so no test may look at the record straight after sending.
 */
#include "RecordingImHandler.h"
#include "StandInFixture.h"

#include "interfaces/IImHandler.h"
#include "interfaces/RecordText.h"

#include <mutex>
#include <thread>

namespace {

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

    // Waits for at least this many, so further events do not make it fail.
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
    // Login returns 0 for a refusal and something else for success.
    ASSERT_NE(m_im->Login(), 0);

    Service().SendInvitation(QStringLiteral("Alice"), kOpenConf, QStringLiteral("Open conference"));
    Service().SetImState(2);
    ASSERT_TRUE(WaitForEvents(2));

    const auto events = m_handler.Events();
    EXPECT_EQ(events[0].what, "invite");
    // The unary plus makes a temporary value, so EXPECT_EQ, which takes its arguments by
    // reference, does not bind to the field itself.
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
    // No plain password this time: the MD5 text in the last argument is enough to log in.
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
    // Without this wait the record could be empty only because an event was still on its way.
    ASSERT_TRUE(Service().WaitIdle(0));
    EXPECT_TRUE(m_handler.Events().empty());
}

// Each case spoils one part of the login that works in the tests above, so each part is shown to
// be checked on its own.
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
    // The handler stays registered, so it is the logout alone that stops the events.
    m_im->Logout();
    Service().SendInvitation(QStringLiteral("Alice"), kOpenConf, QStringLiteral("x"));
    ASSERT_TRUE(Service().WaitIdle(0));
    EXPECT_TRUE(m_handler.Events().empty());
}

} // namespace
