// The front windows and the room as a desktop user meets them: each password prompt answers
// Return, a server that does not answer is told once, and the room, which draws its own title
// band, is moved and resized through the window manager.
#include "MeetingTest.h"

#include <algorithm>
#include <functional>

namespace {

using WindowsAndPromptsTest = MeetingTest;

// The scenario's conference with a conference password.
constexpr uint32_t kPasswordConference = 10002;

} // namespace

// Each password field on the way into a room answers Return as its button does: the log-in
// window's account password logs in, its conference password (joining by number) joins, and
// the prompt for the password of a conference picked in the meetings list enters it. Nothing
// but the typed password and Return leads on from the field.
TEST_F(WindowsAndPromptsTest, ReturnInEachPasswordFieldGoesOn)
{
    const QString room = QStringLiteral("RoomWindow/ParticipantTree");
    struct Prompt
    {
        const char *what;
        std::function<bool(UserClient &)> upTo; // the steps up to the field
        QString field;
        QString password;
        QString gone; // the window the field was in
        QString shown; // what shows after Return
    };
    const Prompt prompts[] = {
        {"log-in window, account",
         [](UserClient &user) {
             return user.WaitVisible(QStringLiteral("LoginWindow/UserName"))
                    && user.TypeInto(QStringLiteral("LoginWindow/UserName"),
                                     QStringLiteral("alice"));
         },
         QStringLiteral("LoginWindow/Password"), QStringLiteral("alice123"),
         QStringLiteral("LoginWindow"), QStringLiteral("Join%1").arg(kConference)},
        {"log-in window, joining by number",
         [](UserClient &user) {
             const QString mode = QStringLiteral("LoginWindow/\"Join by number\"");
             return user.WaitVisible(mode) && user.Click(mode)
                    && user.WaitVisible(QStringLiteral("LoginWindow/NickName"))
                    && user.TypeInto(QStringLiteral("LoginWindow/NickName"),
                                     QStringLiteral("Guest"))
                    && user.TypeInto(QStringLiteral("LoginWindow/ConfNumber"),
                                     QString::number(kPasswordConference));
         },
         QStringLiteral("LoginWindow/ConfPassword"), QStringLiteral("conf123"),
         QStringLiteral("LoginWindow"), room},
        {"meetings list, conference password",
         [this](UserClient &user) {
             const QString join = QStringLiteral("Join%1").arg(kPasswordConference);
             return LogIn(user, QStringLiteral("user"), QStringLiteral("user123"))
                    && user.WaitVisible(join) && user.Click(join)
                    && user.WaitVisible(QStringLiteral("ChairPassword"));
         },
         QStringLiteral("ChairPassword/Password"), QStringLiteral("conf123"),
         QStringLiteral("ChairPassword"), room},
    };
    for (const Prompt &prompt : prompts) {
        SCOPED_TRACE(prompt.what);
        UserClient &user = StartClient(QStringLiteral("client-%1").arg(m_clients.size()));
        ASSERT_TRUE(prompt.upTo(user));
        ASSERT_TRUE(user.TypeInto(prompt.field, prompt.password));
        ASSERT_TRUE(user.Key(QStringLiteral("Return")));
        EXPECT_TRUE(user.WaitHidden(prompt.gone));
        EXPECT_TRUE(user.WaitVisible(prompt.shown));
    }
}

// The password change of the room's system settings: Return in its last field sends the
// change as OK does. Two new passwords that differ are refused with a message (which tells a
// Return that sent the form from one that closed it); corrected, Return sends it and the
// dialog closes.
TEST_F(WindowsAndPromptsTest, ReturnInThePasswordChangeSendsIt)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    const QString settings = QStringLiteral("\"System settings\"");
    const QString dialog = QStringLiteral("ChangePassword");
    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Settings")));
    ASSERT_TRUE(user.WaitVisible(settings));
    ASSERT_TRUE(user.Click(settings + QStringLiteral("/\"Password\"")));
    // The page scrolls its password part into the window (the button counts as shown where
    // the page hides it too).
    const QString change = settings + QStringLiteral("/\"Change password\"");
    const QRect window = user.Look(settings).at;
    ASSERT_TRUE(user.WaitState(
        change, [&](const UserClient::State &s) { return s.shown && window.contains(s.at); },
        "the change button scrolled into the settings"));
    ASSERT_TRUE(user.Click(change));
    ASSERT_TRUE(user.WaitVisible(dialog));
    ASSERT_TRUE(user.TypeInto(dialog + QStringLiteral("/OldPassword"), QStringLiteral("user123")));
    ASSERT_TRUE(user.TypeInto(dialog + QStringLiteral("/NewPassword"), QStringLiteral("user456")));
    ASSERT_TRUE(
        user.TypeInto(dialog + QStringLiteral("/NewPasswordAgain"), QStringLiteral("user457")));
    ASSERT_TRUE(user.Key(QStringLiteral("Return")));
    const QString differ = QStringLiteral("CDlgPopMsg/\"The two new passwords differ.\"");
    ASSERT_TRUE(user.WaitVisible(differ));
    ASSERT_TRUE(user.Click(QStringLiteral("CDlgPopMsg/#1029")));
    ASSERT_TRUE(user.WaitHidden(differ));
    EXPECT_TRUE(user.Look(dialog).shown) << "the refused change stays open for correcting";

    ASSERT_TRUE(
        user.TypeInto(dialog + QStringLiteral("/NewPasswordAgain"), QStringLiteral("user456")));
    ASSERT_TRUE(user.Key(QStringLiteral("Return")));
    EXPECT_TRUE(user.WaitHidden(dialog));
}

// A link names a data server that does not answer, or a host name that does not resolve: one
// message box says so, and its OK leads to the log-in window (no second, identical box behind
// it).
TEST_F(WindowsAndPromptsTest, AServerThatDoesNotAnswerIsToldOnce)
{
    for (const QString &server :
         {QStringLiteral("127.0.0.2"), QStringLiteral("no-such-host.invalid")}) {
        SCOPED_TRACE(qPrintable(server));
        m_clients.push_back(std::make_unique<UserClient>(QStringLiteral("user")));
        UserClient &user = *m_clients.back();
        ASSERT_TRUE(user.Start(m_folder.filePath(QStringLiteral("user-%1").arg(m_clients.size())),
                               m_server.Port(),
                               QStringLiteral("ip=%1&name=user&pwd=user123&confid=%2&type=0")
                                   .arg(server)
                                   .arg(kConference)));
        ASSERT_TRUE(user.WaitVisible(QStringLiteral("CDlgPopMsg")));
        ASSERT_TRUE(user.Click(QStringLiteral("CDlgPopMsg/\"OK\"")));
        EXPECT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
        if (user.Look(QStringLiteral("CDlgPopMsg")).shown) {
            // The box that stayed is kept as look.png beside the client's log, which tells a
            // second failure from a first box the click missed.
            user.Picture(QStringLiteral("CDlgPopMsg"));
            ADD_FAILURE() << "a message box is still shown; windows:\n"
                          << qPrintable(user.Windows().join(u'\n'));
        }
    }
}

// The log-in window's settings button shows the server settings in front of it; the server
// chosen there is the one the log-in asks, and when it does not answer the message's Reconnect
// brings the settings back, with that server, for correcting.
TEST_F(WindowsAndPromptsTest, TheServerSettingsChooseTheServerTheLogInAsks)
{
    m_clients.push_back(std::make_unique<UserClient>(QStringLiteral("user")));
    UserClient &user = *m_clients.back();
    ASSERT_TRUE(user.Start(m_folder.filePath(QStringLiteral("user")), m_server.Port()));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    const QString settings = QStringLiteral("CDlgNetSet");
    const QString ownServer = settings + QStringLiteral("/#1026");
    ASSERT_TRUE(user.Click(QStringLiteral("LoginWindow/#1005")));
    ASSERT_TRUE(user.WaitVisible(settings));
    ASSERT_TRUE(user.Click(settings + QStringLiteral("/\"Use my own server\"")));
    ASSERT_TRUE(user.WaitVisible(ownServer));
    ASSERT_TRUE(user.TypeInto(ownServer, QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(user.Click(settings + QStringLiteral("/#1")));      // OK
    ASSERT_TRUE(user.WaitHidden(settings));

    ASSERT_TRUE(user.TypeInto(QStringLiteral("LoginWindow/UserName"), QStringLiteral("user")));
    ASSERT_TRUE(user.TypeInto(QStringLiteral("LoginWindow/Password"), QStringLiteral("user123")));
    ASSERT_TRUE(user.Click(QStringLiteral("LoginWindow/Login")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("CDlgPopMsg")));
    ASSERT_TRUE(user.Click(QStringLiteral("CDlgPopMsg/\"Reconnect\"")));
    ASSERT_TRUE(user.WaitVisible(ownServer));
    EXPECT_EQ(user.Look(ownServer).text, QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(user.Look(QStringLiteral("LoginWindow")).shown);
}

// The room has one title band, its own: a drag on it moves the window and a drag at its
// right edge resizes it, both done by the window manager.
TEST_F(WindowsAndPromptsTest, TheRoomIsMovedByItsBandAndResizedByItsCorner)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    if (!user.OnX())
        GTEST_SKIP() << "moving and resizing are the window manager's, on X";
    const QRect screen = user.Screen();
    UserClient::State room = user.Look(QStringLiteral("RoomWindow"));
    ASSERT_TRUE(room.shown);
    // A maximised room is first restored by its band's own button.
    if (room.at.width() >= screen.width()) {
        ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Maximize")));
        ASSERT_TRUE(user.WaitState(
            QStringLiteral("RoomWindow"),
            [&](const UserClient::State &s) { return s.at.width() < screen.width(); },
            "the room restored"));
        // The room offers its edges for sizing once the window manager has also said that it
        // is no longer maximised, which can come after the new size; so does a user's hand.
        ASSERT_TRUE(user.WaitUntil(
            [&] {
                const QStringList windows = user.Windows();
                return std::none_of(windows.begin(), windows.end(), [](const QString &line) {
                    return line.startsWith(QLatin1String("RoomWindow|"))
                           && line.endsWith(QLatin1String(", maximized"));
                });
            },
            "the room no longer maximised"));
        room = user.Look(QStringLiteral("RoomWindow"));
    }

    // The right edge, dragged to the left (the room is at its least height already when
    // restored on this screen).
    const QRect before = room.at;
    ASSERT_TRUE(user.Drag(QStringLiteral("RoomWindow"), 1.0 - 2.0 / before.width(), 0.5,
                          QPoint(-before.width() * 8 / 100, 0)));
    EXPECT_TRUE(user.WaitState(
        QStringLiteral("RoomWindow"),
        [&](const UserClient::State &s) {
            return s.at.width() < before.width() && s.at.height() == before.height()
                   && s.at.topLeft() == before.topLeft();
        },
        "the room narrower, its top left corner in place"));

    // The band, dragged right and down.
    const QRect sized = user.Look(QStringLiteral("RoomWindow")).at;
    const QRect band = user.Look(QStringLiteral("ControlBar")).at;
    ASSERT_TRUE(user.Drag(QStringLiteral("ControlBar"), 0.4, 0.3,
                          QPoint(band.width() / 10, band.height() * 6 / 5)));
    EXPECT_TRUE(user.WaitState(
        QStringLiteral("RoomWindow"),
        [&](const UserClient::State &s) {
            return s.at.size() == sized.size() && s.at.left() > sized.left()
                   && s.at.top() > sized.top();
        },
        "the room moved right and down, its size kept"));
}
