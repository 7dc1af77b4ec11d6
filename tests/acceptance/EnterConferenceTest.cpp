#include "MeetingTest.h"

#include "support/PictureCheck.h"

#include <QColor>
#include <QImage>

namespace {

using EnterConferenceTest = MeetingTest;

const QString kMsgTip = QStringLiteral("CMsgTipsDlg");

// The tip's text colour (COLORREF 0xED8533) in a picture of the screen.
bool ShowsMsgTipText(const QImage &shot)
{
    const double blue = Picture::Share(shot, shot.rect(), QColor(0x33, 0x85, 0xED), 40);
    return blue * shot.width() * shot.height() >= 20;
}

} // namespace

// Two people log in with their accounts, each picks the open conference from the list, and
// each finds the other in the room's participant panel. The one who was there first is told of
// the newcomer by a tip over the room's lower left corner, which slides away by itself.
TEST_F(EnterConferenceTest, EachSeesTheOtherInTheParticipantPanel)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = StartClient(QStringLiteral("chair"));
    ASSERT_TRUE(LogIn(chair, QStringLiteral("chair"), QStringLiteral("chair123")));
    const QString join = QStringLiteral("Join%1").arg(kConference);
    ASSERT_TRUE(chair.WaitVisible(join) && chair.Click(join));

    // The tip holds for two seconds from the newcomer's arrival: it is looked for at once, not
    // after the newcomer's room has been drawn (on a loaded machine that took longer).
    const QString label = kMsgTip + QStringLiteral("/CTransparentStatic");
    ASSERT_TRUE(user.WaitState(
        label, [](const UserClient::State &s) { return s.shown && s.text.contains(u"chair"); },
        "a tip naming the newcomer"));
    // Held for two seconds: its text is on the screen in the tip's blue.
    EXPECT_TRUE(user.WaitUntil([&] { return ShowsMsgTipText(user.Picture(kMsgTip)); },
                               "the tip's text on the screen"));

    EXPECT_TRUE(chair.WaitVisible(QStringLiteral("RoomWindow"))
                && chair.WaitVisible(QStringLiteral("RoomWindow/ParticipantTree")));
    EXPECT_TRUE(user.WaitItem(QStringLiteral("RoomWindow/ParticipantTree"),
                              QStringLiteral("chair")));
    EXPECT_TRUE(chair.WaitItem(QStringLiteral("RoomWindow/ParticipantTree"),
                               QStringLiteral("user")));
    EXPECT_TRUE(user.WaitHidden(kMsgTip));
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

// The magnifier over the participant panel opens the search row ready for typing: the name
// typed at once lists only the participants it matches, and the clear button brings everyone
// back.
TEST_F(EnterConferenceTest, TheParticipantSearchListsTheNamesTyped)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    const QString everyone = QStringLiteral("RoomWindow/ParticipantTree");
    const QString found = QStringLiteral("RoomWindow/SearchTree");
    ASSERT_TRUE(user.WaitItem(everyone, QStringLiteral("Bob")));
    // The user has been looking around the panel: the keyboard's focus is on its tab.
    ASSERT_TRUE(user.Click(QStringLiteral("UsersTab")));
    ASSERT_TRUE(user.WaitFocused(QStringLiteral("UsersTab")));

    ASSERT_TRUE(user.Click(QStringLiteral("RoomWindow/CDlgUserList/#1041")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("ParticipantSearch")));
    ASSERT_TRUE(user.WaitFocused(QStringLiteral("ParticipantSearch")));
    ASSERT_TRUE(user.Type(QStringLiteral("bo")));
    ASSERT_TRUE(user.WaitVisible(found));
    EXPECT_TRUE(user.WaitHidden(everyone));
    EXPECT_TRUE(user.WaitUntil(
        [&] { return user.Items(found) == QStringList{QStringLiteral("Bob")}; },
        "only Bob found"))
        << user.Items(found).join(u',').toStdString();

    ASSERT_TRUE(user.Click(QStringLiteral("RoomWindow/CDlgUserList/#1251")));
    EXPECT_TRUE(user.WaitVisible(everyone));
    EXPECT_TRUE(user.WaitHidden(found));
    EXPECT_TRUE(user.WaitText(QStringLiteral("ParticipantSearch"), QString()));
}
