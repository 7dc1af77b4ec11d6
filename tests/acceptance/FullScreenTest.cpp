#include "MeetingTest.h"

#include <QColor>
#include <QImage>

#include <functional>

namespace {

class FullScreenTest : public MeetingTest
{
protected:
    // The room in full screen (over the whole screen, where a window manager places it), or
    // back (the room draws its own title band, so maximised on a desktop without panels it
    // covers the screen too).
    static bool WaitFullScreen(UserClient &user, bool full)
    {
        const QRect screen = user.Screen();
        const bool placed = user.OnX();
        return user.WaitState(
            QStringLiteral("RoomWindow"),
            [&](const UserClient::State &s) {
                return s.shown && s.fullScreen == full && (!placed || !full || s.at == screen);
            },
            full ? "room in full screen" : "room out of full screen");
    }

    // The screen shows the pop-up panel itself over its place, white with dark texts, and not
    // a window that covers it.
    static bool ShownOnTop(UserClient &user, const QString &selector)
    {
        return user.WaitUntil(
            [&] {
                const QImage shot = user.Picture(selector);
                if (shot.isNull())
                    return false;
                int white = 0;
                for (int y = 0; y < shot.height(); ++y) {
                    for (int x = 0; x < shot.width(); ++x) {
                        const QColor c = shot.pixelColor(x, y);
                        white += c.red() > 0xE0 && c.green() > 0xE0 && c.blue() > 0xE0;
                    }
                }
                return white * 2 > shot.width() * shot.height();
            },
            "the panel drawn on top");
    }

    // Pixels of the red badge on a button's icon that the screen shows.
    static int BadgePixels(UserClient &user, const QString &selector)
    {
        const QImage shot = user.Picture(selector);
        int red = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        }
        return red;
    }
};

} // namespace

// Full screen is entered by the control bar's button or by a double-click on a video, and left
// by Escape or by one click on the full-screen bar's exit, wherever the keyboard is.
TEST_F(FullScreenTest, EnteredByButtonOrDoubleClickAndLeftByEscapeOrTheBar)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    ASSERT_TRUE(WaitVideoIn(user));
    ASSERT_TRUE(WaitFullScreen(user, false));
    // A video's double-click is the chair's (or an administrator's): the user claims the chair
    // with the conference's chair password first.
    ASSERT_TRUE(ClaimChair(user, QStringLiteral("chair123")));
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/More"))
                && user.WaitVisible(QStringLiteral("\"Give up administrator rights\""))
                && user.Click(QStringLiteral("ControlBar/More"))
                && user.WaitHidden(QStringLiteral("\"Give up administrator rights\"")));

    const auto button = [](UserClient &u) { return u.Click(QStringLiteral("ControlBar/FullScreen")); };
    const auto doubleClick = [](UserClient &u) {
        return u.DoubleClick(QStringLiteral("VideoWindow"));
    };
    const auto escape = [](UserClient &u) { return u.Key(QStringLiteral("Escape")); };
    const auto barExit = [](UserClient &u) {
        return BarOut(u) && u.Click(QStringLiteral("FullScreenBar/BarExit"));
    };
    const struct
    {
        const char *name;
        std::function<bool(UserClient &)> enter;
        std::function<bool(UserClient &)> leave;
    } cases[] = {
        {"button, Escape", button, escape},
        {"double-click, Escape", doubleClick, escape},
        {"button, the bar's exit", button, barExit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.enter(user));
        ASSERT_TRUE(WaitFullScreen(user, true));
        ASSERT_TRUE(c.leave(user));
        ASSERT_TRUE(WaitFullScreen(user, false));
        EXPECT_TRUE(user.WaitHidden(QStringLiteral("FullScreenBar")));
        EXPECT_TRUE(user.WaitHidden(QStringLiteral("SlideTab")));
    }
}

// In full screen the bar goes up by itself, and the slide tab pulls it down and pushes it up
// again every time.
TEST_F(FullScreenTest, TheSlideTabShowsAndHidesTheBarEveryTime)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/FullScreen")));
    ASSERT_TRUE(WaitFullScreen(user, true));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("SlideTab")));
    // Away from the bar, which then goes up by itself.
    ASSERT_TRUE(user.Hover(QStringLiteral("VideoWindow"), 100));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("FullScreenBar")));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(user.Click(QStringLiteral("SlideTab/ShowBar")));
        ASSERT_TRUE(user.WaitVisible(QStringLiteral("FullScreenBar")));
        ASSERT_TRUE(user.Click(QStringLiteral("SlideTab/HideBar")));
        ASSERT_TRUE(user.WaitHidden(QStringLiteral("FullScreenBar")));
        EXPECT_TRUE(user.WaitVisible(QStringLiteral("SlideTab/ShowBar")));
    }
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    EXPECT_TRUE(WaitFullScreen(user, false));
}

// In full screen the chair is claimed and given up from the bar's More, Meeting management;
// the bar's More opens again at once after each, with the item for the role.
TEST_F(FullScreenTest, TheBarsMoreOpensAfterTheChairIsClaimedAndGivenUp)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/FullScreen")));
    ASSERT_TRUE(WaitFullScreen(user, true));
    ASSERT_TRUE(BarOut(user));

    const QString more = QStringLiteral("FullScreenBar/BarMore");
    const QString panel = QStringLiteral("BarMorePanel");
    const QString meeting = QStringLiteral("MeetingPanel");
    const QString claim = QStringLiteral("MeetingPanel/\"Become administrator\"");
    const QString giveUp = QStringLiteral("MeetingPanel/\"Give up administrator rights\"");
    // The bar's More, then Meeting management: the meeting panel opens beside the panel.
    const auto openMeeting = [&] {
        return user.Click(more) && user.WaitVisible(panel) && ShownOnTop(user, panel)
               && user.Hover(panel + QStringLiteral("/\"Meeting management\""))
               && user.WaitVisible(meeting);
    };
    ASSERT_TRUE(openMeeting());
    ASSERT_TRUE(user.Click(claim));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("ChairPassword")));
    ASSERT_TRUE(user.TypeInto(QStringLiteral("ChairPassword/Password"), QStringLiteral("chair123")));
    ASSERT_TRUE(user.Key(QStringLiteral("Return")));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("ChairPassword")));

    ASSERT_TRUE(BarStaysOut(user, more));
    ASSERT_TRUE(openMeeting());
    ASSERT_TRUE(user.Click(giveUp));
    ASSERT_TRUE(user.WaitHidden(panel));

    // The role has gone; once the bar has gone up and is pulled out again, its More opens at
    // the next click, stays open and offers the claim again.
    ASSERT_TRUE(BarOut(user));
    ASSERT_TRUE(user.Click(more));
    ASSERT_TRUE(user.WaitVisible(panel));
    ASSERT_TRUE(user.Pause(1500));
    EXPECT_TRUE(user.Look(panel).shown) << "the panel closed by itself";
    EXPECT_TRUE(ShownOnTop(user, panel));
    ASSERT_TRUE(user.Hover(panel + QStringLiteral("/\"Meeting management\"")));
    EXPECT_TRUE(user.WaitVisible(claim));
}

// The chair writes a line while the user runs full screen with the chat closed: the bar's chat
// button shows a badge, and opening the chat from it clears the badge. The participants button's
// badge changes as the chair joins.
TEST_F(FullScreenTest, TheBarsChatButtonCountsUnreadLinesAndTheParticipantsButtonTheCount)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    // The conference's other participants come in after the user (late on a loaded machine):
    // the participants button's count before the chair joins is the one with all of them.
    for (const char *name : {"Alice", "Bob", "Carol"})
        ASSERT_TRUE(user.WaitItem(QStringLiteral("RoomWindow/ParticipantTree"),
                                  QString::fromLatin1(name)));
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/FullScreen")));
    ASSERT_TRUE(WaitFullScreen(user, true));
    const QString chatButton = QStringLiteral("FullScreenBar/BarOtherPage");
    const QString usersButton = QStringLiteral("FullScreenBar/BarUserPage");
    const auto barOut = [&] { return BarStaysOut(user, chatButton); };
    // Opens the chat from the bar: its badge goes (the pointer rests on the button, so the
    // bar stays out); then closes it again.
    const auto readChat = [&] {
        return barOut() && user.Click(chatButton)
               && user.WaitVisible(QStringLiteral("ChatInput"))
               && user.WaitUntil(
                   [&] {
                       return !user.Picture(chatButton).isNull()
                              && BadgePixels(user, chatButton) == 0;
                   },
                   "the chat badge cleared", 10)
               && user.Click(chatButton) && user.WaitHidden(QStringLiteral("ChatInput"));
    };
    // The room's own notes in the chat may have come in already.
    ASSERT_TRUE(readChat());
    ASSERT_TRUE(barOut());
    ASSERT_TRUE(user.WaitUntil([&] { return BadgePixels(user, usersButton) > 20; },
                               "the participants badge", 10));
    const QImage alone = user.Picture(usersButton);

    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    ASSERT_TRUE(barOut());
    EXPECT_TRUE(user.WaitUntil(
        [&] {
            return BadgePixels(user, usersButton) > 20 && user.Picture(usersButton) != alone;
        },
        "the participants badge to follow the join", 10));
    ASSERT_TRUE(readChat());

    ASSERT_TRUE(chair.Click(QStringLiteral("ChatTab")));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("ChatInput")));
    ASSERT_TRUE(chair.TypeInto(QStringLiteral("ChatInput"), QStringLiteral("Good morning")));
    ASSERT_TRUE(chair.Click(QStringLiteral("ChatSend")));
    ASSERT_TRUE(barOut());
    ASSERT_TRUE(user.WaitUntil([&] { return BadgePixels(user, chatButton) > 20; },
                               "the unread chat badge", 10));
    ASSERT_TRUE(readChat());
}
