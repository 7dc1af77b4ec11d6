// The keys a user presses in the log-in window before he clicks a field: the keyboard starts on
// the form's log-in button, where Space and Esc do nothing, so that a stray key neither closes
// the program nor ends the user's other running copies of it.
#include "MeetingTest.h"

namespace {

using LoginKeysTest = MeetingTest;

} // namespace

TEST_F(LoginKeysTest, SpaceAndEscapeLeaveTheLogInWindowAndTheOtherCopyRunning)
{
    UserClient &other = StartClient(QStringLiteral("other"));
    UserClient &user = StartClient(QStringLiteral("user"));
    ASSERT_TRUE(other.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    ASSERT_TRUE(user.WaitFocused(QStringLiteral("LoginWindow/Login")));
    for (const char *key : {"Space", "Escape", "Space"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(user.Key(QString::fromLatin1(key)));
        // The client answers after the key: it has taken it, and still runs.
        EXPECT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
        EXPECT_TRUE(user.Process().Running());
        EXPECT_TRUE(other.Process().Running());
        EXPECT_TRUE(user.WaitFocused(QStringLiteral("LoginWindow/Login")));
    }
    // Space started no log-in: the button still offers it, and no message asks for a name.
    EXPECT_TRUE(user.WaitEnabled(QStringLiteral("LoginWindow/Login")));
    EXPECT_FALSE(user.Windows().join(u'\n').contains(QLatin1String("CDlgPopMsg")))
        << qPrintable(user.Windows().join(u'\n'));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    EXPECT_TRUE(other.WaitVisible(QStringLiteral("LoginWindow/UserName")));

    // Switched to joining by number, the keyboard is on the join button, and the keys do
    // nothing there either.
    const QString mode = QStringLiteral("LoginWindow/\"Join by number\"");
    ASSERT_TRUE(user.Click(mode));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/NickName")));
    ASSERT_TRUE(user.WaitFocused(QStringLiteral("LoginWindow/JoinByNumber")));
    ASSERT_TRUE(user.Key(QStringLiteral("Space")));
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/NickName")));
    EXPECT_TRUE(user.WaitEnabled(QStringLiteral("LoginWindow/JoinByNumber")));
    EXPECT_FALSE(user.Windows().join(u'\n').contains(QLatin1String("CDlgPopMsg")));
    EXPECT_TRUE(other.Process().Running());
}
