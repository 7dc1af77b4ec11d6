// A link that enters the conference as its chair (log-in type 1): the client asks for the
// chair password, the server checks it, and the right one makes the user the chair.
#include "MeetingTest.h"

namespace {

class CommandLineChairTest : public MeetingTest
{
protected:
    // A client started with the chair's link to the open conference, showing the prompt.
    UserClient &StartWithChairLink(const QString &name)
    {
        m_clients.push_back(std::make_unique<UserClient>(name));
        UserClient &client = *m_clients.back();
        EXPECT_TRUE(client.Start(
            m_folder.filePath(name), m_server.Port(),
            QStringLiteral("ip=127.0.0.1&name=chair&pwd=chair123&confid=%1&type=1").arg(kConference)));
        EXPECT_TRUE(client.WaitVisible(QStringLiteral("ChairPassword/Password")));
        return client;
    }

    static bool TypePassword(UserClient &client, const QString &password)
    {
        return client.TypeInto(QStringLiteral("ChairPassword/Password"), password)
               && client.Key(QStringLiteral("Return"))
               && client.WaitHidden(QStringLiteral("ChairPassword"));
    }

    inline static const QString kTree = QStringLiteral("RoomWindow/ParticipantTree");
};

} // namespace

// A wrong chair password is refused with a message and no room opens; the right one opens the
// room with the chair's rights.
TEST_F(CommandLineChairTest, TheChairPasswordIsCheckedAndTheRightOneMakesTheChair)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));

    UserClient &wrong = StartWithChairLink(QStringLiteral("wrong"));
    ASSERT_TRUE(TypePassword(wrong, QStringLiteral("chair124")));
    ASSERT_TRUE(wrong.WaitVisible(QStringLiteral("\"You are not allowed to join this conference.\"")));
    EXPECT_FALSE(wrong.Look(QStringLiteral("RoomWindow")).shown);
    ASSERT_TRUE(wrong.Click(QStringLiteral("CDlgPopMsg/#1029")));
    EXPECT_TRUE(wrong.WaitVisible(QStringLiteral("LoginWindow")));
    EXPECT_FALSE(wrong.Look(QStringLiteral("RoomWindow")).shown);
    wrong.Process().KillChecked();

    UserClient &chair = StartWithChairLink(QStringLiteral("chair"));
    ASSERT_TRUE(TypePassword(chair, QStringLiteral("chair123")));
    ASSERT_TRUE(chair.WaitVisible(kTree));
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("user")));
    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/More")));
    EXPECT_TRUE(chair.WaitVisible(QStringLiteral("\"Give up administrator rights\"")));
    EXPECT_TRUE(chair.WaitEnabled(QStringLiteral("\"Conference settings\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/More")));
    ASSERT_TRUE(chair.WaitHidden(QStringLiteral("\"Conference settings\"")));
    // The chair chooses the layout; the other participant may not.
    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/Layout")));
    EXPECT_TRUE(chair.WaitVisible(QStringLiteral("\"Split layouts\"")));
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Layout")));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("\"Only the chair can change the layout.\"")));
}
