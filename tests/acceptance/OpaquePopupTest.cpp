#include "MeetingTest.h"

#include <QColor>

namespace {

// No compositing manager on the clients' desktops.
using OpaquePopupTest = MeetingTest;

// The clients' desktops run a compositing manager from the start.
class TranslucentPopupTest : public MeetingTest
{
protected:
    void SetUp() override
    {
        m_compositing = true;
        MeetingTest::SetUp();
    }
};

// The share of a picture's pixels that are near black.
double DarkShare(const QImage &picture)
{
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 40 ? 1 : 0;
    }
    return picture.isNull() ? 1.0 : double(dark) / (picture.width() * picture.height());
}

// Opens the video window's right-click menu and the room's pop-up panels by clicks and checks
// each shows its light face and its items, never a black box, in a window of `depth` bits
// (32: with an alpha channel, blended with what lies beneath it; 24: opaque; 0: not checked).
// The video window shows a video: the menu's choices are greyed until it does.
void CheckPopups(UserClient &user, int depth)
{
    const struct
    {
        const char *open;
        Qt::MouseButton button;
        const char *popup;
        const char *item;   // an item the pop-up offers
        const char *close;  // the click that closes it
    } cases[] = {
        {"VideoWindow", Qt::RightButton, "VideoMenu", "Fill", "VideoMenu/\"Fill\""},
        {"ControlBar/More", Qt::LeftButton, "MorePanel", "Bulletin", "ControlBar/More"},
        {"#1322", Qt::LeftButton, "StatusBarMenu", nullptr, "#1322"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.popup);
        const QString popup = QString::fromLatin1(c.popup);
        ASSERT_TRUE(c.button == Qt::RightButton ? user.RightClick(QString::fromLatin1(c.open))
                                                : user.Click(QString::fromLatin1(c.open)));
        ASSERT_TRUE(user.WaitVisible(popup));
        if (c.item) {
            EXPECT_TRUE(user.WaitVisible(
                popup + QStringLiteral("/\"%1\"").arg(QLatin1String(c.item))));
        }
        // A choice of the pop-up that closes it takes the click only when it is offered.
        const QString close = QString::fromLatin1(c.close);
        if (close.startsWith(popup + u'/')) {
            EXPECT_TRUE(user.WaitEnabled(close));
        }
        if (depth != 0) {
            int shown = 0;
            EXPECT_TRUE(user.WaitUntil(
                [&] {
                    shown = user.Desktop().WindowDepth(user.Look(popup).at);
                    return shown == depth;
                },
                "pop-up window of the expected depth"))
                << "its window has " << shown << " bits, not " << depth;
        }
        // Light, with its text on it: some dark pixels, not a blank plate (a window just
        // mapped shows its plate a moment before its items are drawn).
        QImage picture;
        EXPECT_TRUE(user.WaitUntil(
            [&] {
                picture = user.Picture(popup);
                const double dark = DarkShare(picture);
                return !picture.isNull() && dark < 0.15 && dark > 0.0;
            },
            "pop-up drawn light with its items"))
            << "dark share " << DarkShare(picture);
        ASSERT_TRUE(user.Click(close));
        EXPECT_TRUE(user.WaitHidden(popup));
    }
}

} // namespace

// On a desktop without a compositing manager, the video window's right-click menu and the
// room's pop-up panels are opaque windows that show their light faces and their items.
TEST_F(OpaquePopupTest, MenusAndPanelsAreDrawnWithoutACompositor)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    if (user.OnX()) {
        ASSERT_FALSE(user.Desktop().Compositing()) << "the test needs a desktop without one";
    }
    ASSERT_TRUE(WaitVideoIn(user));
    CheckPopups(user, user.OnX() ? 24 : 0);
}

// Where a compositing manager runs, they are translucent (blended with what lies beneath
// them) and as readable; when it stops while the client runs, they still show their faces
// and items the next time they open. (Each pop-up keeps the window it was made with: whether
// a compositing manager runs is asked when the pop-up is made, so their depth is not checked
// after the stop.)
TEST_F(TranslucentPopupTest, MenusAndPanelsAreTranslucentWithACompositor)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    if (!user.Desktop().CompositorProblem().isEmpty())
        GTEST_SKIP() << "no compositing manager: "
                     << user.Desktop().CompositorProblem().toStdString();
    ASSERT_TRUE(user.Desktop().Compositing());
    ASSERT_TRUE(WaitVideoIn(user));
    CheckPopups(user, 32);
    ASSERT_TRUE(user.Desktop().StopCompositor()) << "the compositing manager did not stop";
    CheckPopups(user, 0);
}

// Each pop-up goes away when the user clicks elsewhere in the room instead of choosing one of
// its items, as menus do: on a label, or on a button that opens a box of its own (the room's
// close button asks whether to leave).
TEST_F(OpaquePopupTest, EachPopUpClosesWhenTheUserClicksElsewhere)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    const struct
    {
        const char *open;
        Qt::MouseButton button;
        const char *popup;
    } cases[] = {
        {"VideoWindow", Qt::RightButton, "VideoMenu"},
        {"ControlBar/More", Qt::LeftButton, "MorePanel"},
        {"#1322", Qt::LeftButton, "StatusBarMenu"},
    };
    const QString leaveBox = QStringLiteral("\"Leave the conference?\"");
    for (const bool asks : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.popup);
            SCOPED_TRACE(asks ? "the close button" : "the hint");
            const QString popup = QString::fromLatin1(c.popup);
            ASSERT_TRUE(c.button == Qt::RightButton
                            ? user.RightClick(QString::fromLatin1(c.open))
                            : user.Click(QString::fromLatin1(c.open)));
            ASSERT_TRUE(user.WaitVisible(popup));
            // The user looks over its items first.
            ASSERT_TRUE(user.Hover(popup, 800));
            if (!asks) {
                ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/HintLabel")));
                EXPECT_TRUE(user.WaitHidden(popup));
                continue;
            }
            ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Close")));
            ASSERT_TRUE(user.WaitVisible(leaveBox));
            EXPECT_TRUE(user.WaitHidden(popup));
            ASSERT_TRUE(user.Click(QStringLiteral("\"Cancel\"")));
            ASSERT_TRUE(user.WaitHidden(leaveBox));
        }
    }
}
