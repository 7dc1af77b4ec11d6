#include "MeetingTest.h"

namespace {

using EnterConferenceTest = MeetingTest;

} // namespace

// Two people log in with their accounts, each picks the open conference from the list, and
// each finds the other in the room's participant panel.
TEST_F(EnterConferenceTest, EachSeesTheOtherInTheParticipantPanel)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));

    EXPECT_TRUE(user.WaitItem(QStringLiteral("RoomWindow/ParticipantTree"),
                              QStringLiteral("chair")));
    EXPECT_TRUE(chair.WaitItem(QStringLiteral("RoomWindow/ParticipantTree"),
                               QStringLiteral("user")));
}

// The room opens maximised under the logo of its title bar; the bar's maximise button restores
// it and maximises it again.
TEST_F(EnterConferenceTest, TheMaximiseButtonRestoresAndMaximisesTheRoom)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("ControlBar/Logo")));
    const QRect screen = user.Screen();
    const auto wide = [&](bool maximised) {
        return user.WaitState(
            QStringLiteral("RoomWindow"),
            [&](const UserClient::State &s) {
                return s.shown && (s.at.width() * 10 > screen.width() * 9) == maximised;
            },
            maximised ? "the room over the screen's width" : "the room restored");
    };
    ASSERT_TRUE(wide(true));
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Maximize")));
    EXPECT_TRUE(wide(false));
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Maximize")));
    EXPECT_TRUE(wide(true));
}
