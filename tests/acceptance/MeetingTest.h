#pragma once

#include "UserClient.h"

#include "modules/LoopbackServerProcess.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The fixture of the acceptance scenarios: the loopback server on a free port and the clients
// a scenario starts, each on its own desktop. Log-in and entering a conference go by the
// log-in window's fields and buttons and the conference list, as a user does them.
//
//     TEST_F(MeetingTest, Something)
//     {
//         UserClient &user = EnterConference("user", "user123");
//         UserClient &chair = EnterConference("chair", "chair123");
//         ASSERT_TRUE(chair.Click("RoomWindow/..."));
//     }
class MeetingTest : public ::testing::Test
{
protected:
    // The conference of the server's scenario that everybody may enter.
    static constexpr uint32_t kConference = 10001;

    void SetUp() override;
    void TearDown() override;

    // A client on its own desktop showing its log-in window; `name` names its folders.
    UserClient &StartClient(const QString &name);
    // Types the account and password into the log-in window and logs in: the log-in window
    // gives way to the account's meetings.
    bool LogIn(UserClient &client, const QString &account, const QString &password);
    // Joins the conference by its Join button in the meetings window: the room shows with its
    // participant panel.
    bool Enter(UserClient &client, uint32_t conference = kConference);
    // A client started, logged in as the account and in the conference; a failure is recorded
    // and the client returned as it is.
    UserClient &EnterConference(const QString &account, const QString &password,
                                uint32_t conference = kConference);
    // Claims the chair from the control bar's More panel with the password typed into the
    // prompt and Enter.
    static bool ClaimChair(UserClient &client, const QString &password);

    // Waits until the video window shows someone's video (it names whom it shows). A window
    // without one greys its menu's choices and takes no double-click; on a loaded machine the
    // first video comes well after the room.
    static bool WaitVideoIn(UserClient &client,
                            const QString &window = QStringLiteral("VideoWindow"));

    // The full-screen bar (the room's in full screen, the presenter's while he shares his
    // screen) pulled out by the slide tab once it has gone up by itself with the pointer away
    // from it: on `away` when named (the pointer already elsewhere otherwise). A bar that is
    // sliding away takes no click where it was.
    static bool BarOut(UserClient &user, const QString &away = QStringLiteral("VideoWindow"));
    // The full-screen bar out and staying out for the click on `button` that follows. A bar
    // already out stays only while the pointer rests on it: it goes up by itself a while after
    // it came out with the pointer away, and once on its way it goes all the way (a loaded
    // machine can bring the test's click after that start). The pointer goes onto the button;
    // a bar that has moved or gone meanwhile was on its way up and is pulled out again.
    static bool BarStaysOut(UserClient &user, const QString &button,
                            const QString &away = QStringLiteral("VideoWindow"));

    // The widget has a place on the screen (the room gives its views an empty one while they
    // show nothing).
    static bool Placed(const UserClient::State &s) { return s.shown && !s.at.isEmpty(); }
    // The picture is one colour all over: a bare place, nothing drawn in it.
    static bool OneColour(const QImage &picture);
    // The sound's lines of a client's log: what an audio test did, what a voice lost.
    QString AudioLog(const UserClient &client) const;

    // The desktops of the clients started from now on run a compositing manager.
    bool m_compositing = false;
    QTemporaryDir m_folder;
    LoopbackServerProcess m_server;
    std::vector<std::unique_ptr<UserClient>> m_clients;
};
