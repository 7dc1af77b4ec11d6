// A participant's own ways to the videos of a meeting, with the roles of a real meeting: the
// chair claims the chair, the participant stays a participant throughout.
#include "MeetingTest.h"

#include "MovingPicture.h"

namespace {

class ParticipantVideoTest : public MeetingTest
{
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        m_user = &EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
        m_chair = &EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
        ASSERT_TRUE(ClaimChair(*m_chair, QStringLiteral("chair123")));
        const QString giveUp = QStringLiteral("\"Give up administrator rights\"");
        ASSERT_TRUE(m_chair->Click(QStringLiteral("ControlBar/More"))
                    && m_chair->WaitVisible(giveUp)
                    && m_chair->Click(QStringLiteral("ControlBar/More"))
                    && m_chair->WaitHidden(giveUp));
    }

    // The room's video window that names `whom`, among the windows it lays out; empty when
    // none does.
    static QString WindowOf(UserClient &client, const QString &whom)
    {
        for (int i = 0;; ++i) {
            const QString window = QStringLiteral("RoomWindow/VideoWindow[%1]").arg(i);
            const UserClient::State state = client.Look(window);
            if (!state.found)
                return QString();
            if (state.shown && !state.at.isEmpty() && state.text == whom)
                return window;
        }
    }

    UserClient *m_user = nullptr;
    UserClient *m_chair = nullptr;
};

} // namespace

// The tip line says a double-click enlarges a video: the participant's double-click on one
// lays it over his whole screen, in his own room; another double-click puts it back, and so
// does Escape.
TEST_F(ParticipantVideoTest, TheParticipantsDoubleClickEnlargesAVideo)
{
    UserClient &user = *m_user;
    const QString window = QStringLiteral("RoomWindow/VideoWindow[0]");
    ASSERT_TRUE(WaitVideoIn(user, window));
    const QRect screen = user.Screen();
    // Over the whole screen, the room's bars and panels gone; in its place, beside them.
    const auto enlarged = [&](const UserClient::State &s) {
        return s.shown && s.at.width() >= screen.width() - 2
               && s.at.height() * 10 >= screen.height() * 9;
    };
    const auto inItsPlace = [&](const UserClient::State &s) {
        return s.shown && s.at.width() > 0 && s.at.width() < screen.width() - 2;
    };
    ASSERT_TRUE(user.WaitState(window, inItsPlace, "the video in its place"));
    const QRect place = user.Look(window).at;

    ASSERT_TRUE(user.DoubleClick(window));
    EXPECT_TRUE(user.WaitState(window, enlarged, "the video over the whole screen"));
    ASSERT_TRUE(user.DoubleClick(window));
    EXPECT_TRUE(user.WaitState(
        window, [&](const UserClient::State &s) { return inItsPlace(s) && s.at == place; },
        "the video back in its place"));

    ASSERT_TRUE(user.DoubleClick(window));
    EXPECT_TRUE(user.WaitState(window, enlarged, "the video over the whole screen"));
    ASSERT_TRUE(user.Key(QStringLiteral("Escape")));
    EXPECT_TRUE(user.WaitState(
        window, [&](const UserClient::State &s) { return inItsPlace(s) && s.at == place; },
        "the video back in its place"));
    // The chair's room was not enlarged with it.
    EXPECT_TRUE(inItsPlace(m_chair->Look(window)));
}

// The participant double-clicks the chair's row: the chair's camera shows beside the list and
// moves; one more click ends it. Then the chair picks four windows for everybody. His layout
// holds the others' cameras, never his own: the participant's room shows the chair's camera,
// moving, where the chair's room shows the participant, and the chair's row now says so.
TEST_F(ParticipantVideoTest, TheParticipantSeesTheChairsMovingVideoByHisRowAndHisLayout)
{
    UserClient &user = *m_user;
    UserClient &chair = *m_chair;
    const QString tree = QStringLiteral("RoomWindow/ParticipantTree");
    const QString row = tree + QStringLiteral("/\"chair\"");
    const QString preview = QStringLiteral("PreviewVideo");
    ASSERT_TRUE(user.WaitItem(tree, QStringLiteral("chair")));
    ASSERT_TRUE(user.DoubleClick(row));
    ASSERT_TRUE(user.WaitVisible(preview));
    const std::optional<uint32_t> previewed = MovingPicture::WaitPictureAfter(user, preview, 0);
    ASSERT_TRUE(previewed.has_value()) << "no picture number in the preview";
    EXPECT_GT(MovingPicture::WaitPictureAfter(user, preview, *previewed).value_or(0), *previewed)
        << "the preview's picture stands still";
    ASSERT_TRUE(user.Click(row));
    ASSERT_TRUE(user.WaitHidden(preview));

    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/Layout")));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"4 windows\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"4 windows\"")));
    QString mine;
    EXPECT_TRUE(chair.WaitUntil([&] { return !(mine = WindowOf(chair, "user")).isEmpty(); },
                                "the participant in the chair's layout"));
    QString window;
    ASSERT_TRUE(user.WaitUntil([&] { return !(window = WindowOf(user, "chair")).isEmpty(); },
                               "the chair in the participant's layout"));
    EXPECT_EQ(window, mine) << "the chair where the chair's room shows the participant";
    const std::optional<uint32_t> first = MovingPicture::WaitPictureAfter(user, window, 0);
    if (!first)
        user.Picture(window).save(user.Folder() + QStringLiteral("/chair-window.png"));
    ASSERT_TRUE(first.has_value()) << "no picture number in " << window.toStdString();
    EXPECT_GT(MovingPicture::WaitPictureAfter(user, window, *first).value_or(0), *first)
        << "the chair's picture stands still";

    ASSERT_TRUE(user.DoubleClick(row));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("\"This video is already shown\"")));
    EXPECT_FALSE(user.Look(preview).shown);
}
