#include "MeetingTest.h"

namespace {

using HoverClickTest = MeetingTest;

// The skinned hint's middle piece, the one with the text.
const QString kHint = QStringLiteral("CXETipMidWnd");

} // namespace

// A user moves onto a button of the room's control bar, rests there as a user does and clicks:
// the button acts. Resting longer shows its hint beside the button, never under the pointer,
// and the click still acts.
TEST_F(HoverClickTest, AClickAfterARestActsAndTheHintStaysOutOfTheWay)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));

    const struct
    {
        const char *button;
        const char *opens;      // what the click shows
        const char *closeClick; // how the user closes it again
        bool slides;            // it goes up by itself, the pointer away (the full-screen bar)
    } cases[] = {
        {"ControlBar/Settings", "\"System settings\"", "\"System settings\"/#1029", false},
        {"ControlBar/FullScreen", "FullScreenBar", "FullScreenBar/BarExit", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        const QString button = QString::fromLatin1(c.button);
        const QString opens = QString::fromLatin1(c.opens);
        const QString close = QString::fromLatin1(c.closeClick);
        const auto closes = [&] {
            return (!c.slides || BarStaysOut(user, close)) && user.Click(close)
                   && user.WaitHidden(opens);
        };
        // Move, rest 300 ms, click.
        ASSERT_TRUE(user.Click(button));
        ASSERT_TRUE(user.WaitVisible(opens));
        ASSERT_TRUE(closes());

        // A long rest shows the hint, beside the button and off the pointer.
        ASSERT_TRUE(user.Hover(button, 1500));
        ASSERT_TRUE(user.WaitVisible(kHint));
        const UserClient::State hint = user.Look(kHint);
        const UserClient::State shown = user.Look(button);
        EXPECT_FALSE(hint.at.intersects(shown.at))
            << "hint at " << hint.at.x() << "," << hint.at.y() << " " << hint.at.width() << "x"
            << hint.at.height();
        ASSERT_TRUE(user.ClickHere());
        EXPECT_TRUE(user.WaitVisible(opens));
        EXPECT_TRUE(user.WaitHidden(kHint));
        ASSERT_TRUE(closes());
    }
}
