// What the chair's actions and the other's screen do to the views of the room, by clicks alone:
// the participant panel's menu for a presenter who is no chair, the speaking mark of a video
// window while the floor changes, and the view of a shared screen as its fit is chosen and
// full screen is left.
#include "MeetingTest.h"

#include <QImage>

#include <algorithm>

namespace {

class RoomViewsTest : public MeetingTest
{
protected:
    // The user in the room and the chair, who claimed the chair in his.
    void EnterBoth()
    {
        m_user = &EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
        m_chair = &EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
        ASSERT_TRUE(m_chair->WaitItem(kTree, QStringLiteral("user")));
        ASSERT_TRUE(ClaimChair(*m_chair, QStringLiteral("chair123")));
        ASSERT_TRUE(m_chair->WaitEnabled(QStringLiteral("ControlBar/LockView")));
        // The panel takes clicks once it has made its menus.
        ASSERT_TRUE(m_chair->WaitEnabled(kTree));
    }

    // The chair's right click on the user's row and the entry of its menu.
    bool ChairChoosesForUser(const QString &entry)
    {
        const QString item = QStringLiteral("ParticipantMenu/\"%1\"").arg(entry);
        return m_chair->RightClick(kUserRow) && m_chair->WaitVisible(item)
               && m_chair->Click(item);
    }

    // The entries of the menu the chair's right click on the user's row opens, in order.
    QStringList MenuForUser()
    {
        QStringList entries;
        if (!m_chair->RightClick(kUserRow) || !m_chair->WaitVisible(QStringLiteral("ParticipantMenu")))
            return entries;
        // "<name>|<class>|<text>|<geometry>" of each shown entry, below the menu's own line.
        const QStringList lines = m_chair->Tree(QStringLiteral("ParticipantMenu"));
        for (qsizetype i = 1; i < lines.size(); ++i)
            entries << lines[i].section(u'|', 2, 2);
        return entries;
    }

    // The user made presenter shares his whole screen; the chair's room shows it.
    void UserSharesHisScreen()
    {
        ASSERT_TRUE(ChairChoosesForUser(QStringLiteral("Make Presenter")));
        ASSERT_TRUE(m_user->Click(QStringLiteral("RoomWindow/CDlgStatusBar/\"More\"")));
        ASSERT_TRUE(m_user->WaitEnabled(QStringLiteral("\"Share Screen\"")));
        ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share Screen\"")));
        ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("CDlgScreenShareSet")));
        ASSERT_TRUE(m_user->Click(QStringLiteral("\"Start Sharing\"")));
        ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("\"Stop sharing\"")));
        ASSERT_TRUE(m_chair->WaitState(kScreenView, Placed, "the shared screen in the chair's room"));
    }

    // The chair picks the remote screen's fit in the system settings and closes them.
    bool ChairChoosesFit(const QString &fit)
    {
        const QString settings = QStringLiteral("\"System settings\"");
        const QString entry = QStringLiteral("\"%1\"").arg(fit);
        return m_chair->Click(QStringLiteral("ControlBar/Settings"))
               && m_chair->WaitVisible(settings)
               && m_chair->Click(settings + QStringLiteral("/FitMode"))
               && m_chair->WaitVisible(entry) && m_chair->Click(entry)
               && m_chair->WaitText(settings + QStringLiteral("/FitMode"), fit)
               && m_chair->Click(settings + QStringLiteral("/#1029"))
               && m_chair->WaitHidden(settings);
    }

    // The chair's restore or maximise button, until the shared screen's view has its new size.
    bool ChairTogglesMaximised()
    {
        const QSize before = m_chair->Look(kScreenView).at.size();
        return m_chair->Click(QStringLiteral("ControlBar/Maximize"))
               && m_chair->WaitState(
                   kScreenView,
                   [&](const UserClient::State &s) { return Placed(s) && s.at.size() != before; },
                   "the view in the room's new size");
    }


    inline static const QString kTree = QStringLiteral("RoomWindow/ParticipantTree");
    inline static const QString kUserRow = kTree + QStringLiteral("/\"user\"");
    inline static const QString kScreenView = QStringLiteral("RoomWindow/CDlgScreenPlay");
    UserClient *m_user = nullptr;
    UserClient *m_chair = nullptr;
};

} // namespace

// A participant who is no chair becomes presenter: the chair's menu on his row offers only his
// role and his devices. Revoked, he is an ordinary participant again and the menu offers the
// floor, his video, his devices and the rest.
TEST_F(RoomViewsTest, APresenterWhoIsNoChairIsOfferedOnlyHisRoleAndDevices)
{
    ASSERT_NO_FATAL_FAILURE(EnterBoth());
    ASSERT_TRUE(ChairChoosesForUser(QStringLiteral("Make Presenter")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("RoomWindow/CDlgStatusBar/\"More\"")));
    ASSERT_TRUE(m_user->WaitEnabled(QStringLiteral("\"Share a local file\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("RoomWindow/CDlgStatusBar/\"More\"")));

    QStringList entries;
    // Until his row has his new role (each look opens the menu anew).
    ASSERT_TRUE(m_chair->WaitUntil(
        [&] {
            entries = MenuForUser();
            return entries.value(0) == QStringLiteral("Revoke Presenter");
        },
        "the menu of a presenter"));
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Revoke Presenter"),
                                    QStringLiteral("Device Settings")}));

    // His devices, then his role.
    ASSERT_TRUE(m_chair->Click(QStringLiteral("ParticipantMenu/\"Device Settings\"")));
    ASSERT_TRUE(m_chair->WaitVisible(QStringLiteral("CDlgDevice")));
    ASSERT_TRUE(m_chair->Click(QStringLiteral("CDlgDevice/#1029")));
    ASSERT_TRUE(m_chair->WaitHidden(QStringLiteral("CDlgDevice")));
    ASSERT_TRUE(ChairChoosesForUser(QStringLiteral("Revoke Presenter")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("RoomWindow/CDlgStatusBar/\"More\"")));
    EXPECT_TRUE(m_user->WaitEnabled(QStringLiteral("\"Share a local file\""), false));

    // Until his row has his new role (each look opens the menu anew).
    ASSERT_TRUE(m_chair->WaitUntil(
        [&] {
            entries = MenuForUser();
            return entries.value(0) == QStringLiteral("Make Presenter");
        },
        "the menu of an ordinary participant"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Give the Floor"))) << entries.join(u',').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Device Settings")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Remove from Conference")));
}

// The chair rests the pointer on the user's video: its speaking mark shows him silent. The
// chair gives him the floor with the mark itself: it lights. The user gives the floor back at
// his client: the mark under the chair's resting pointer goes out.
TEST_F(RoomViewsTest, TheFloorLightsTheSpeakingMarkUnderTheRestingPointer)
{
    ASSERT_NO_FATAL_FAILURE(EnterBoth());
    // Four windows: the user's camera is in one of them.
    ASSERT_TRUE(m_chair->Click(QStringLiteral("ControlBar/Layout")));
    ASSERT_TRUE(m_chair->WaitVisible(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(m_chair->Click(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(m_chair->WaitVisible(QStringLiteral("\"4 windows\"")));
    ASSERT_TRUE(m_chair->Click(QStringLiteral("\"4 windows\"")));
    QString video;
    QStringList shown;
    ASSERT_TRUE(m_chair->WaitUntil(
        [&] {
            shown.clear();
            for (int i = 0; video.isEmpty(); ++i) {
                const QString window = QStringLiteral("RoomWindow/VideoWindow[%1]").arg(i);
                const UserClient::State state = m_chair->Look(window);
                if (!state.found)
                    break;
                if (Placed(state)) {
                    shown << state.text;
                    if (state.text == QStringLiteral("user"))
                        video = window;
                }
            }
            return !video.isEmpty();
        },
        "the user's video laid out"))
        << shown.join(u',').toStdString();
    const QString mark = video + QStringLiteral("/SpeakButton");
    // The pointer comes onto the window from the participant panel.
    ASSERT_TRUE(m_chair->Hover(kTree));
    ASSERT_TRUE(m_chair->Hover(video, UserClient::kHoverMs, 0.5, 0.4));
    ASSERT_TRUE(m_chair->WaitVisible(mark));
    ASSERT_TRUE(m_chair->WaitChecked(mark, false));

    ASSERT_TRUE(m_chair->Click(mark));
    EXPECT_TRUE(m_chair->WaitChecked(mark)) << "the floor lights the mark";
    const QString speak = QStringLiteral("StatusBar/SpeakRequest");
    ASSERT_TRUE(m_user->WaitText(speak, QStringLiteral("Stop Speaking")));

    ASSERT_TRUE(m_user->Click(speak));
    EXPECT_TRUE(m_user->WaitText(speak, QStringLiteral("Raise Hand")));
    EXPECT_TRUE(m_chair->WaitChecked(mark, false)) << "the floor given back puts it out";
    EXPECT_TRUE(m_chair->Look(mark).shown) << "under the resting pointer";
}

// The chair views the user's shared screen in his room made smaller than the screen. He
// chooses the actual size in his settings: the open view shows it one to one with scroll bars
// at once. Maximised, the screen fits and the bars go; restored, they come back. Fitted to the
// window, the view needs none.
TEST_F(RoomViewsTest, AFitChosenWhileViewingRedrawsTheOpenView)
{
    ASSERT_NO_FATAL_FAILURE(EnterBoth());
    ASSERT_NO_FATAL_FAILURE(UserSharesHisScreen());
    const QString hBar = kScreenView + QStringLiteral("/ScreenHScroll");
    const QString vBar = kScreenView + QStringLiteral("/ScreenVScroll");
    ASSERT_TRUE(ChairTogglesMaximised());
    EXPECT_FALSE(m_chair->Look(hBar).shown) << "fitted to the window, as set up";

    ASSERT_TRUE(ChairChoosesFit(QStringLiteral("Actual size")));
    EXPECT_TRUE(m_chair->WaitVisible(hBar)) << "the open view shows the actual size";
    EXPECT_TRUE(m_chair->WaitVisible(vBar));

    ASSERT_TRUE(ChairTogglesMaximised());
    EXPECT_TRUE(m_chair->WaitHidden(hBar)) << "the whole screen fits the maximised room";
    ASSERT_TRUE(ChairTogglesMaximised());
    EXPECT_TRUE(m_chair->WaitVisible(hBar)) << "restored, the rest is reached by the bars";

    ASSERT_TRUE(ChairChoosesFit(QStringLiteral("Fit to window")));
    EXPECT_TRUE(m_chair->WaitHidden(hBar));
    EXPECT_TRUE(m_chair->WaitHidden(vBar));
}

// The chair views the user's shared screen in full screen and leaves it with Escape: the view
// tells him "No program window to share" above its Refresh button, which lays the room out
// again.
TEST_F(RoomViewsTest, LeavingFullScreenWhileViewingShowsTheHint)
{
    ASSERT_NO_FATAL_FAILURE(EnterBoth());
    ASSERT_NO_FATAL_FAILURE(UserSharesHisScreen());
    ASSERT_TRUE(m_chair->Click(QStringLiteral("ControlBar/FullScreen")));
    ASSERT_TRUE(m_chair->WaitState(
        QStringLiteral("RoomWindow"),
        [](const UserClient::State &s) { return s.shown && s.fullScreen; }, "full screen"));
    EXPECT_FALSE(m_chair->Look(QStringLiteral("ScreenHint")).shown);

    ASSERT_TRUE(m_chair->Hover(kScreenView));
    ASSERT_TRUE(m_chair->Key(QStringLiteral("Escape")));
    ASSERT_TRUE(m_chair->WaitState(
        QStringLiteral("RoomWindow"),
        [](const UserClient::State &s) { return s.shown && !s.fullScreen; }, "full screen left"));
    const QString hint = kScreenView + QStringLiteral("/ScreenHint");
    const QString refresh = kScreenView + QStringLiteral("/ScreenRefresh");
    EXPECT_TRUE(m_chair->WaitText(hint, QStringLiteral("No program window to share")));
    ASSERT_TRUE(m_chair->WaitVisible(refresh));
    EXPECT_EQ(m_chair->Look(refresh).text, QStringLiteral("Refresh"));
    EXPECT_TRUE(m_chair->WaitUntil(
        [&] {
            const QImage picture = m_chair->Picture(refresh);
            return !picture.isNull() && !OneColour(picture);
        },
        "the Refresh button drawn"));
    // Refresh lays the room out again, its bars and panels where they were: the next clicks
    // find them.
    ASSERT_TRUE(m_chair->Click(refresh));
    ASSERT_TRUE(m_chair->Click(QStringLiteral("ControlBar/Settings")));
    ASSERT_TRUE(m_chair->WaitVisible(QStringLiteral("\"System settings\"")));
    ASSERT_TRUE(m_chair->Click(QStringLiteral("\"System settings\"/#1029")));
    EXPECT_TRUE(m_chair->WaitState(kTree, Placed, "the participant panel in the room"));
    EXPECT_TRUE(m_chair->WaitState(kScreenView, Placed, "the shared screen in view"));
}
