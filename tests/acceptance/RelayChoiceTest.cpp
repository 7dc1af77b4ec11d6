#include "MeetingTest.h"

#include "LoopbackControl.h"

namespace {

using RelayChoiceTest = MeetingTest;

} // namespace

// Picked on the portal, a conference served by several relay servers shows the relay choice in
// place of the portal. Back brings the portal back; the conference is picked again, and once
// the servers are measured, Next enters the room.
TEST_F(RelayChoiceTest, BackReturnsToThePortalAndNextEntersTheRoom)
{
    const std::unique_ptr<LoopbackControl> control = m_server.Control();
    ASSERT_TRUE(control);
    ASSERT_EQ(control->SetRelayed(kConference, true), 0);
    UserClient &user = StartClient(QStringLiteral("user"));
    ASSERT_TRUE(LogIn(user, QStringLiteral("user"), QStringLiteral("user123")));
    const QString join = QStringLiteral("Join%1").arg(kConference);
    ASSERT_TRUE(user.WaitVisible(join));
    ASSERT_TRUE(user.Click(join));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("RelayBack")));
    EXPECT_TRUE(user.WaitHidden(join)) << "the portal stayed beside the relay choice";

    ASSERT_TRUE(user.Click(QStringLiteral("RelayBack")));
    EXPECT_TRUE(user.WaitHidden(QStringLiteral("RelayBack")));
    ASSERT_TRUE(user.WaitVisible(join)) << "no window came back after Back";

    ASSERT_TRUE(user.Click(join));
    ASSERT_TRUE(user.WaitEnabled(QStringLiteral("RelayNext"), true, 30));
    ASSERT_TRUE(user.Click(QStringLiteral("RelayNext")));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("RoomWindow")));
}
