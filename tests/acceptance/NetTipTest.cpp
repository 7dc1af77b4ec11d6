#include "MeetingTest.h"

namespace {

using NetTipTest = MeetingTest;

const QString kTip = QStringLiteral("CDlgNetTip");

} // namespace

// The network icon of the status bar opens the network tip; its smart-adjustment switch turns
// on with a click and off with a second one (its picture changes each time), and the tip's
// close button hides it.
TEST_F(NetTipTest, TheSmartAdjustmentSwitchTurnsOnAndOffByClicks)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    ASSERT_TRUE(user.Click(QStringLiteral("StatusBar/#1238")));
    ASSERT_TRUE(user.WaitVisible(kTip));
    const QString smart = kTip + QStringLiteral("/#1251");
    const QImage off = user.Picture(smart);
    ASSERT_FALSE(off.isNull());
    ASSERT_TRUE(user.Click(smart));
    QImage on;
    EXPECT_TRUE(user.WaitUntil(
        [&] {
            on = user.Picture(smart);
            return !on.isNull() && on != off;
        },
        "the switch drawn on"));
    ASSERT_TRUE(user.Click(smart));
    EXPECT_TRUE(user.WaitUntil([&] { return user.Picture(smart) == off; },
                               "the switch drawn off again"));
    ASSERT_TRUE(user.Click(kTip + QStringLiteral("/#1029")));
    EXPECT_TRUE(user.WaitHidden(kTip));
}
