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
