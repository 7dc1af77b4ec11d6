// The chair's road by clicks alone: a participant claims the chair with the conference's chair
// password, chooses the layout for everybody and gives the other participant the floor; the
// other participant finds the chair's actions greyed or is told that they are the chair's.
#include "MeetingTest.h"

namespace {

const QString kTree = QStringLiteral("RoomWindow/ParticipantTree");
const QString kMore = QStringLiteral("ControlBar/More");

class ChairRoadTest : public MeetingTest
{
protected:
    // The chair claimed with the conference's chair password: his More panel, opened and
    // closed again, offers to give it up. The user sees the panel go before clicking on: it
    // drops over the right of the room, and a click there while it still shows lands on it.
    static bool ChairClaimed(UserClient &chair)
    {
        const QString giveUp = QStringLiteral("\"Give up administrator rights\"");
        return ClaimChair(chair, QStringLiteral("chair123")) && chair.Click(kMore)
               && chair.WaitVisible(giveUp) && chair.Click(kMore) && chair.WaitHidden(giveUp);
    }
};

// The video windows the room lays out (the room keeps the unused ones at no size).
int VideoWindows(UserClient &client)
{
    int count = 0;
    for (const QString &line : client.Tree(QStringLiteral("RoomWindow"))) {
        if (!line.contains(QStringLiteral("|CDlgVideo|")))
            continue;
        const QStringList at = line.section(u'|', -1).section(u' ', 0, 0).split(u',');
        if (at.size() == 4 && at[2].toInt() > 0 && at[3].toInt() > 0)
            ++count;
    }
    return count;
}

// Whether a video window shows a picture and nothing of "No video", a window of the light grey
// 0xF8F8F8 with a small image and the words in its middle: the bars beside a picture of another
// shape are drawn in the player's colour when the picture comes.
bool ShowsPicture(const QImage &shot)
{
    if (shot.isNull())
        return false;
    int grey = 0;
    int samples = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            ++samples;
            grey += shot.pixel(x, y) == qRgb(0xF8, 0xF8, 0xF8) ? 1 : 0;
        }
    }
    return samples > 0 && grey * 50 < samples;
}

// The video windows the room lays out that show a picture (the others show "No video").
int WindowsWithPicture(UserClient &client)
{
    int count = 0;
    for (int i = 0;; ++i) {
        const QString window = QStringLiteral("RoomWindow/VideoWindow[%1]").arg(i);
        const UserClient::State state = client.Look(window);
        if (!state.found)
            break;
        if (state.shown && state.at.width() > 0 && state.at.height() > 0
            && ShowsPicture(client.Picture(window)))
            ++count;
    }
    return count;
}

} // namespace

// (1) The chair claims the chair with the conference's password (a wrong one is refused with
// a message), then his More panel offers the chair's items and giving them up; he picks four
// windows and the other participant's room follows.
TEST_F(ChairRoadTest, TheChairClaimsTheChairAndTheLayoutReachesTheOther)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("user")));
    ASSERT_TRUE(user.WaitItem(kTree, QStringLiteral("chair")));

    ASSERT_TRUE(ClaimChair(chair, QStringLiteral("chair124")));
    const QString refused = QStringLiteral("\"The chair password is not correct.\"");
    ASSERT_TRUE(chair.WaitVisible(refused));
    ASSERT_TRUE(chair.Click(QStringLiteral("CDlgPopMsg/#1029")));
    ASSERT_TRUE(chair.WaitHidden(refused));

    ASSERT_TRUE(ClaimChair(chair, QStringLiteral("chair123")));
    ASSERT_TRUE(chair.Click(kMore));
    EXPECT_TRUE(chair.WaitVisible(QStringLiteral("\"Give up administrator rights\"")));
    EXPECT_TRUE(chair.WaitEnabled(QStringLiteral("\"Conference settings\"")));
    ASSERT_TRUE(chair.Click(kMore));
    ASSERT_TRUE(chair.WaitHidden(QStringLiteral("\"Conference settings\"")));
    // The view lock is at the chair's hand, and he is told it is not for him.
    ASSERT_TRUE(chair.WaitEnabled(QStringLiteral("ControlBar/LockView")));
    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/LockView")));
    const QString notForChair = QStringLiteral("\"The chair's view is not locked.\"");
    ASSERT_TRUE(chair.WaitVisible(notForChair));
    ASSERT_TRUE(chair.Click(QStringLiteral("CDlgPopMsg/#1029")));
    ASSERT_TRUE(chair.WaitHidden(notForChair));

    ASSERT_NE(VideoWindows(user), 4) << "the other room shows four windows already";
    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/Layout")));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"4 windows\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"4 windows\"")));
    EXPECT_TRUE(chair.WaitUntil([&] { return VideoWindows(chair) == 4; }, "four video windows"));
    EXPECT_TRUE(user.WaitUntil([&] { return VideoWindows(user) == 4; }, "four video windows"));

    // The chair's four windows hold the other participant too: his room shows every one of
    // them with a picture, his own camera in his own (not "No video").
    EXPECT_TRUE(chair.WaitUntil([&] { return WindowsWithPicture(chair) == 4; },
                                "four windows with a picture"));
    EXPECT_TRUE(user.WaitUntil([&] { return WindowsWithPicture(user) == 4; },
                               "four windows with a picture"));
}

// (1b) A participant who comes in after the chair chose the layout finds it in his room, though
// the chair's own room did not change when he came (its four windows were full already).
TEST_F(ChairRoadTest, ALateComerFindsTheChairsLayout)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("user")));
    ASSERT_TRUE(ChairClaimed(chair));
    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/Layout")));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"4 windows\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"4 windows\"")));
    ASSERT_TRUE(chair.WaitUntil([&] { return WindowsWithPicture(chair) == 4; },
                                "four windows with a picture"));
    ASSERT_TRUE(user.WaitUntil([&] { return VideoWindows(user) == 4; }, "four video windows"));

    UserClient &alice = EnterConference(QStringLiteral("alice"), QStringLiteral("alice123"));
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("alice")));
    EXPECT_TRUE(alice.WaitUntil([&] { return VideoWindows(alice) == 4; }, "four video windows"));
    EXPECT_TRUE(alice.WaitUntil([&] { return WindowsWithPicture(alice) == 4; },
                                "four windows with a picture"));
    // The chair's room and the first participant's keep their four.
    EXPECT_EQ(VideoWindows(chair), 4);
    EXPECT_EQ(VideoWindows(user), 4);
}

// (2) The chair gives the other participant the floor from his row's context panel: the other
// participant's speak button and the chair's speakers pane show it; the presenter's role
// reaches him too.
TEST_F(ChairRoadTest, TheFloorGivenByTheChairReachesTheOther)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("user")));
    ASSERT_TRUE(ChairClaimed(chair));

    const QString userRow = kTree + QStringLiteral("/\"user\"");
    ASSERT_TRUE(chair.RightClick(userRow));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"Give the Floor\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"Give the Floor\"")));
    EXPECT_TRUE(chair.WaitHidden(QStringLiteral("\"Give the Floor\""), 3));
    EXPECT_TRUE(user.WaitText(QStringLiteral("StatusBar/SpeakRequest"),
                              QStringLiteral("Stop Speaking")));
    EXPECT_TRUE(chair.WaitItem(QStringLiteral("RoomWindow/SpeakersTree"), QStringLiteral("user")));

    // Taken back the same way.
    ASSERT_TRUE(chair.RightClick(userRow));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"Take the Floor Back\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"Take the Floor Back\"")));
    EXPECT_TRUE(user.WaitText(QStringLiteral("StatusBar/SpeakRequest"),
                              QStringLiteral("Raise Hand")));

    // The presenter's role arrives the same way: the other participant is told, and the
    // chair's panel offers to revoke it.
    ASSERT_TRUE(chair.RightClick(userRow));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"Make Presenter\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"Make Presenter\"")));
    EXPECT_TRUE(user.WaitVisible(
        QStringLiteral("\"You are the presenter now and can share documents and the screen\"")));
    ASSERT_TRUE(chair.RightClick(userRow));
    EXPECT_TRUE(chair.WaitVisible(QStringLiteral("\"Revoke Presenter\"")));
}

// (3) A raised hand reaches the chair's speakers pane: a click on the word beside the hand's
// owner there gives him the floor, and a second click takes it back.
TEST_F(ChairRoadTest, TheChairAnswersARaisedHandInTheSpeakersPane)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("user")));
    ASSERT_TRUE(ChairClaimed(chair));

    const QString speak = QStringLiteral("StatusBar/SpeakRequest");
    ASSERT_TRUE(user.Click(speak));
    const QString speakers = QStringLiteral("RoomWindow/SpeakersTree");
    ASSERT_TRUE(chair.WaitItem(speakers, QStringLiteral("user")));
    // The word lies at the row's right end.
    const QString row = speakers + QStringLiteral("/\"user\"");
    ASSERT_TRUE(chair.Hover(row, UserClient::kHoverMs, 0.95, 0.5));
    ASSERT_TRUE(chair.Click(row, 0.95, 0.5));
    EXPECT_TRUE(user.WaitText(speak, QStringLiteral("Stop Speaking")));
    ASSERT_TRUE(chair.Click(row, 0.95, 0.5));
    EXPECT_TRUE(user.WaitText(speak, QStringLiteral("Raise Hand")));
}

// (8) A participant's chair-only actions: the layout is refused with a message, the More panel
// offers only to become administrator with the chair's items greyed, the administration menu
// greys them too, and a right click on another participant's row opens no chair's panel.
TEST_F(ChairRoadTest, AParticipantsChairActionsAreGreyedOrRefused)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    ASSERT_TRUE(user.WaitItem(kTree, QStringLiteral("chair")));

    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Layout")));
    const QString refused = QStringLiteral("\"Only the chair can change the layout.\"");
    ASSERT_TRUE(user.WaitVisible(refused));
    ASSERT_TRUE(user.Click(QStringLiteral("CDlgPopMsg/#1029")));
    ASSERT_TRUE(user.WaitHidden(refused));
    // The view lock is the administrators'.
    EXPECT_TRUE(user.WaitEnabled(QStringLiteral("ControlBar/LockView"), false));

    // The chair's row: no panel of the chair's commands opens.
    ASSERT_TRUE(user.RightClick(kTree + QStringLiteral("/\"chair\"")));

    ASSERT_TRUE(user.Click(kMore));
    ASSERT_TRUE(user.WaitEnabled(QStringLiteral("\"Become administrator\"")));
    for (const char *item : {"Conference settings", "Dissolve the conference", "Roll call"}) {
        const QString selector = QStringLiteral("\"%1\"").arg(QLatin1String(item));
        EXPECT_TRUE(user.WaitEnabled(selector, false)) << item;
    }
    EXPECT_FALSE(user.Look(QStringLiteral("\"Give up administrator rights\"")).shown);
    EXPECT_FALSE(user.Look(QStringLiteral("\"Give the Floor\"")).shown);
    EXPECT_FALSE(user.Look(QStringLiteral("\"Remove from Conference\"")).shown);
    ASSERT_TRUE(user.Click(kMore));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("\"Become administrator\"")));
    // Opened again, it goes away when the user clicks elsewhere in the room.
    ASSERT_TRUE(user.Click(kMore));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("\"Become administrator\"")));
    ASSERT_TRUE(user.Click(kTree));
    ASSERT_TRUE(user.WaitHidden(QStringLiteral("\"Become administrator\"")));

    // The administration menu from a right click on More: the same, item by item.
    ASSERT_TRUE(user.RightClick(kMore));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("RoomManageMenu")));
    ASSERT_TRUE(user.Hover(QStringLiteral("RoomManageMenu/\"Manage\"")));
    EXPECT_TRUE(user.WaitEnabled(QStringLiteral("\"Become administrator\"")));
    EXPECT_TRUE(user.WaitEnabled(QStringLiteral("\"Conference settings\""), false));
    EXPECT_FALSE(user.Look(QStringLiteral("\"Give up administrator rights\"")).shown);
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    EXPECT_TRUE(user.WaitHidden(QStringLiteral("RoomManageMenu")));
}
