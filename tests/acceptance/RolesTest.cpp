// Roles in a real meeting, by clicks alone: one client claims the chair and the other stays an
// ordinary participant. The chair removes the participant, whose client says so and goes back to
// his meetings; the participant finds every share, layout, floor and removal the menus he can
// open offer greyed, or is told why not.
#include "MeetingTest.h"

namespace {

class RolesTest : public MeetingTest
{
protected:
    inline static const QString kTree = QStringLiteral("RoomWindow/ParticipantTree");
    inline static const QString kMore = QStringLiteral("ControlBar/More");

    // The user in the room and the chair, who claimed the chair in his.
    void EnterBoth()
    {
        m_user = &EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
        m_chair = &EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
        ASSERT_TRUE(m_chair->WaitItem(kTree, QStringLiteral("user")));
        ASSERT_TRUE(m_user->WaitItem(kTree, QStringLiteral("chair")));
        ASSERT_TRUE(ClaimChair(*m_chair, QStringLiteral("chair123")));
        ASSERT_TRUE(m_chair->WaitEnabled(QStringLiteral("ControlBar/LockView")));
        // The panels take clicks once they have made their menus.
        ASSERT_TRUE(m_chair->WaitEnabled(kTree));
        ASSERT_TRUE(m_user->WaitEnabled(kTree));
    }

    // The message box with this text is shown; it is closed again.
    static bool Told(UserClient &client, const QString &text)
    {
        const QString box = QStringLiteral("\"%1\"").arg(text);
        return client.WaitVisible(box) && client.Click(QStringLiteral("CDlgPopMsg/#1029")) &&
               client.WaitHidden(box);
    }

    // Each entry is shown greyed.
    static void ExpectGreyed(UserClient &client, const QStringList &entries, const char *where)
    {
        for (const QString &entry : entries) {
            EXPECT_TRUE(client.WaitEnabled(QStringLiteral("\"%1\"").arg(entry), false))
                << where << ": " << entry.toStdString();
        }
    }

    UserClient *m_user = nullptr;
    UserClient *m_chair = nullptr;
};

} // namespace

// (c) The chair removes the participant from his row's menu and confirms: the participant's
// room closes, his meetings show again with the notice that he was put out, and he is gone
// from the chair's list.
TEST_F(RolesTest, TheChairRemovesTheParticipantWhoIsToldAndBackAtHisMeetings)
{
    ASSERT_NO_FATAL_FAILURE(EnterBoth());
    const QString userRow = kTree + QStringLiteral("/\"user\"");
    const QString remove = QStringLiteral("ParticipantMenu/\"Remove from Conference\"");
    ASSERT_TRUE(m_chair->RightClick(userRow));
    ASSERT_TRUE(m_chair->WaitEnabled(remove));
    ASSERT_TRUE(m_chair->Click(remove));
    const QString question = QStringLiteral("\"Ask this participant to leave the conference?\"");
    ASSERT_TRUE(m_chair->WaitVisible(question));
    ASSERT_TRUE(m_chair->Click(QStringLiteral("CDlgPopMsg/\"OK\"")));

    EXPECT_TRUE(m_user->WaitHidden(QStringLiteral("RoomWindow")));
    EXPECT_TRUE(m_user->WaitVisible(QStringLiteral("Join%1").arg(kConference)));
    EXPECT_TRUE(m_user->WaitVisible(QStringLiteral(
        "\"You were put out of the conference and cannot enter it again for 5 min 0 s.\"")));
    EXPECT_TRUE(
        m_chair->WaitUntil([&] { return !m_chair->Items(kTree).contains(QStringLiteral("user")); },
                           "the user gone from the chair's list"));
}

// (d) The participant's ways to share, lay out, give the floor or remove somebody: each menu
// he can open shows them greyed, and the buttons that are his to press tell him why not.
TEST_F(RolesTest, TheParticipantsShareLayoutFloorAndRemovalAreGreyedOrRefused)
{
    ASSERT_NO_FATAL_FAILURE(EnterBoth());
    UserClient &user = *m_user;

    // The control bar's More: the chair's items and stopping every speaker are greyed.
    ASSERT_TRUE(user.Click(kMore));
    ASSERT_TRUE(user.WaitEnabled(QStringLiteral("\"Become administrator\"")));
    ExpectGreyed(user,
                 {QStringLiteral("Stop all speakers"), QStringLiteral("Dissolve the conference")},
                 "More");
    ASSERT_TRUE(user.Click(kMore));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("\"Become administrator\"")));

    // Its right click: the functions that share are greyed, the chair's too.
    ASSERT_TRUE(user.RightClick(kMore));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("RoomManageMenu")));
    ASSERT_TRUE(user.Hover(QStringLiteral("RoomManageMenu/\"Functions\"")));
    ExpectGreyed(user,
                 {QStringLiteral("Start sharing media"), QStringLiteral("Share the desktop"),
                  QStringLiteral("Share a local file"), QStringLiteral("New whiteboard")},
                 "More's right click, Functions");
    EXPECT_TRUE(user.WaitEnabled(QStringLiteral("\"Share a network file\"")));
    ASSERT_TRUE(user.Hover(QStringLiteral("RoomManageMenu/\"Manage\"")));
    ExpectGreyed(user, {QStringLiteral("Dissolve the conference")}, "More's right click, Manage");
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("RoomManageMenu")));

    // The layout: the button tells him it is the chair's, its right click greys every layout.
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Layout")));
    ASSERT_TRUE(Told(user, QStringLiteral("Only the chair can change the layout.")));
    ASSERT_TRUE(user.RightClick(QStringLiteral("ControlBar/Layout")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("RoomLayoutMenu")));
    ExpectGreyed(user,
                 {QStringLiteral("Automatic, 8 windows"), QStringLiteral("Start video rotation")},
                 "the layout menu");
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("RoomLayoutMenu")));

    // The status bar's More: sharing is the presenter's.
    const QString statusMore = QStringLiteral("RoomWindow/CDlgStatusBar/\"More\"");
    ASSERT_TRUE(user.Click(statusMore));
    ExpectGreyed(user,
                 {QStringLiteral("Share a local file"), QStringLiteral("Share a Media File"),
                  QStringLiteral("Share Screen"), QStringLiteral("Whiteboard")},
                 "the status bar's More");
    ASSERT_TRUE(user.Click(statusMore));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("\"Share Screen\"")));

    // The chair's row: no menu of the chair's commands opens, so nobody is removed from it.
    ASSERT_TRUE(user.RightClick(kTree + QStringLiteral("/\"chair\"")));
    ASSERT_TRUE(user.Pause(500));
    EXPECT_FALSE(user.Look(QStringLiteral("\"Remove from Conference\"")).shown);
    EXPECT_FALSE(user.Look(QStringLiteral("\"Give the Floor\"")).shown);

    // Full screen: the bar's share panel greys what shares, its meeting panel the chair's.
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/FullScreen")));
    ASSERT_TRUE(BarOut(user));
    ASSERT_TRUE(user.Click(QStringLiteral("FullScreenBar/BarShare")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("BarSharePanel")));
    ExpectGreyed(user,
                 {QStringLiteral("Upload File"), QStringLiteral("Share a Media File"),
                  QStringLiteral("Share Screen"), QStringLiteral("Whiteboard")},
                 "the full-screen bar's share panel");
    ASSERT_TRUE(BarStaysOut(user, QStringLiteral("FullScreenBar/BarMore")));
    ASSERT_TRUE(user.Click(QStringLiteral("FullScreenBar/BarMore")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("BarMorePanel")));
    ASSERT_TRUE(user.Hover(QStringLiteral("BarMorePanel/\"Meeting management\"")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("MeetingPanel")));
    ExpectGreyed(user, {QStringLiteral("Dissolve the conference")}, "the bar's meeting panel");

    // All the while the chair's room kept its participant and its own layout.
    EXPECT_TRUE(m_chair->WaitItem(kTree, QStringLiteral("user")));
}
