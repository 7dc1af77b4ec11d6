// What a new user ran into and what he now gets: a link to a conference that does not exist is
// told and leads on, a message box answers Return, and the room's chat input takes the
// desktop's editing keys.
#include "MeetingTest.h"

namespace {

using FoundByUseTest = MeetingTest;

} // namespace

// A link to a conference number the server does not know: the user is told so, Return closes
// the message, and he goes on in his meetings window, as without a number.
TEST_F(FoundByUseTest, ALinkToAnUnknownConferenceIsToldAndLeadsOn)
{
    m_clients.push_back(std::make_unique<UserClient>(QStringLiteral("user")));
    UserClient &user = *m_clients.back();
    ASSERT_TRUE(user.Start(m_folder.filePath(QStringLiteral("user")), m_server.Port(),
                           QStringLiteral("ip=127.0.0.1&name=user&pwd=user123&confid=99999&type=0")));
    const QString told = QStringLiteral("CDlgPopMsg/\"The conference does not exist.\"");
    ASSERT_TRUE(user.WaitVisible(told));
    EXPECT_FALSE(user.Look(QStringLiteral("MeetingsWindow")).shown) << "before the message";
    ASSERT_TRUE(user.Key(QStringLiteral("Return")));
    ASSERT_TRUE(user.WaitHidden(told));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("MeetingsWindow")));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("Join%1").arg(kConference)));
    EXPECT_FALSE(user.Look(QStringLiteral("RoomWindow")).shown);
}

// The wrong password's message is the active window: Return closes it as its OK does, and the
// log-in window is there again.
TEST_F(FoundByUseTest, ReturnClosesTheMessageOfAWrongPassword)
{
    UserClient &user = StartClient(QStringLiteral("user"));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    ASSERT_TRUE(user.TypeInto(QStringLiteral("LoginWindow/UserName"), QStringLiteral("user")));
    ASSERT_TRUE(user.TypeInto(QStringLiteral("LoginWindow/Password"), QStringLiteral("wrong1")));
    ASSERT_TRUE(user.Click(QStringLiteral("LoginWindow/Login")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("CDlgPopMsg")));
    ASSERT_TRUE(user.Key(QStringLiteral("Return")));
    EXPECT_TRUE(user.WaitHidden(QStringLiteral("CDlgPopMsg")));
    EXPECT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
}

// In the room's chat input Ctrl+A selects the line, Ctrl+X cuts it and Ctrl+V puts it back.
TEST_F(FoundByUseTest, TheChatInputTakesTheEditingKeys)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    const QString input = QStringLiteral("ChatInput");
    if (!user.Look(input).shown) {
        ASSERT_TRUE(user.Click(QStringLiteral("ChatTab")));
    }
    ASSERT_TRUE(user.WaitVisible(input));
    ASSERT_TRUE(user.Click(input));
    ASSERT_TRUE(user.WaitFocused(input));
    ASSERT_TRUE(user.Type(QStringLiteral("see you")));
    ASSERT_TRUE(user.WaitText(input, QStringLiteral("see you")));
    ASSERT_TRUE(user.Key(QStringLiteral("Ctrl+a")));
    ASSERT_TRUE(user.Key(QStringLiteral("Ctrl+x")));
    EXPECT_TRUE(user.WaitText(input, QString()));
    ASSERT_TRUE(user.Key(QStringLiteral("Ctrl+v")));
    EXPECT_TRUE(user.WaitText(input, QStringLiteral("see you")));
}
