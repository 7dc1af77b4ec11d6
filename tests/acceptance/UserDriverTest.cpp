// The driver's answers as a test reads them: a list or a tree that shows nothing is an answer
// of no rows, which a wait goes on polling, never a refusal that fails the test (a pane polled
// before its first row came failed that way under load).
#include "MeetingTest.h"

namespace {

using UserDriverTest = MeetingTest;

} // namespace

TEST_F(UserDriverTest, AWidgetThatShowsNoRowsAnswersNoRows)
{
    UserClient &user = StartClient(QStringLiteral("user"));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    // An edit has no rows.
    EXPECT_EQ(user.Items(QStringLiteral("LoginWindow/UserName")), QStringList());
}
