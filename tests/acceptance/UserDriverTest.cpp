// The driver's answers as a test reads them: a list or a tree that shows nothing is an answer
// of no rows, which a wait goes on polling, never a refusal that fails the test (a pane polled
// before its first row came failed that way under load).
#include "MeetingTest.h"

#include <algorithm>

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

// The windows a failed step prints say how the display has each: a window the program shows
// but the display never drew is told apart from one that is drawn.
TEST_F(UserDriverTest, TheWindowsListSaysHowTheDisplayHasEach)
{
    UserClient &user = StartClient(QStringLiteral("user"));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    const QStringList windows = user.Windows();
    const auto login = std::find_if(windows.begin(), windows.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("LoginWindow|"));
    });
    ASSERT_NE(login, windows.end()) << qPrintable(windows.join(u'\n'));
    EXPECT_TRUE(login->endsWith(QLatin1String("|exposed 1, viewable, framed"))) << qPrintable(*login);
}

// A drag waits for the program to have taken its press: a click counts once, though the press
// goes to the window and then to the widget under the hand.
TEST_F(UserDriverTest, APressTheProgramTookCountsOnce)
{
    UserClient &user = StartClient(QStringLiteral("user"));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    const int before = user.Ask(QStringLiteral("presses")).toInt();
    ASSERT_TRUE(user.Click(QStringLiteral("LoginWindow/UserName")));
    ASSERT_TRUE(user.WaitUntil(
        [&] { return user.Ask(QStringLiteral("presses")).toInt() > before; }, "the press taken"));
    user.Pause(UserClient::kHoverMs);
    EXPECT_EQ(user.Ask(QStringLiteral("presses")).toInt(), before + 1);
}
