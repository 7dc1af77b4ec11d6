#include "MeetingTest.h"

#include "LoopbackControl.h"

#include "LoopbackService.h"
#include "support/AnonymousGuestScenario.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Documents shared in the room, as the presenter meets them when things go wrong: a document
// that cannot be shared is refused with the reason and the next one goes up as if nothing had
// happened; a lost connection takes the shared documents away. The server's conference with a password
// takes guests (who join by its number and password with a nickname) anonymously. The chair
// enters by the conference's number with its chair password and makes the other participant
// presenter from the participant panel.
class DocumentSharingTest : public MeetingTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QByteArray scenario = AnonymousGuestScenario(kGuestConference);
        ASSERT_FALSE(scenario.isEmpty());
        const QString path = m_folder.filePath(QStringLiteral("scenario.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scenario);
        file.close();
        ASSERT_TRUE(m_server.Start(10000, path)) << m_server.Log().constData();
    }

    UserClient &StartChair(uint32_t conference)
    {
        m_clients.push_back(std::make_unique<UserClient>(QStringLiteral("chair")));
        UserClient &chair = *m_clients.back();
        EXPECT_TRUE(chair.Start(
            m_folder.filePath(QStringLiteral("chair")), m_server.Port(),
            QStringLiteral("ip=127.0.0.1&name=chair&pwd=chair123&confid=%1&type=2")
                .arg(conference)));
        EXPECT_TRUE(chair.WaitVisible(kTree));
        return chair;
    }

    // The chair's right click on the participant's row, then its "Make Presenter"; the
    // presenter's menu then offers a local file.
    static bool MakePresenter(UserClient &chair, UserClient &presenter, const QString &name)
    {
        const QString row = kTree + QStringLiteral("/\"%1\"").arg(name);
        return chair.WaitItem(kTree, name) && chair.WaitEnabled(kTree) && chair.RightClick(row)
               && chair.WaitVisible(QStringLiteral("\"Make Presenter\""))
               && chair.Click(QStringLiteral("\"Make Presenter\""))
               && presenter.Click(kMore)
               && presenter.WaitEnabled(QStringLiteral("\"Share a local file\""));
    }

    // The presenter's menu's "Share a local file" and the file typed into the file dialog.
    static bool ShareLocalFile(UserClient &client, const QString &path)
    {
        return (client.Look(QStringLiteral("\"Share a local file\"")).shown
                || client.Click(kMore))
               && client.WaitVisible(QStringLiteral("\"Share a local file\""))
               && client.Click(QStringLiteral("\"Share a local file\""))
               && client.WaitVisible(QStringLiteral("QFileDialog/fileNameEdit"))
               && client.TypeInto(QStringLiteral("QFileDialog/fileNameEdit"), path)
               && client.Key(QStringLiteral("Return"));
    }

    // The room's message with that text, read and closed with its OK.
    static bool Acknowledge(UserClient &client, const QString &text)
    {
        const QString message = QStringLiteral("CDlgPopMsg/\"%1\"").arg(text);
        return client.WaitVisible(message) && client.Click(QStringLiteral("CDlgPopMsg/#1029"))
               && client.WaitHidden(message);
    }

    QString WriteFile(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("not a document");
        return path;
    }

    // The scenario's conference with the password "conf123".
    static constexpr uint32_t kGuestConference = 10002;
    inline static const QString kTree = QStringLiteral("RoomWindow/ParticipantTree");
    inline static const QString kMore = QStringLiteral("RoomWindow/CDlgStatusBar/\"More\"");
    inline static const QString kPage = QStringLiteral("RoomWindow/CDlgDoc/#1312");
};

} // namespace

// The presenter shares a file that no document library opens: the room tells him so. He
// shares the test document right after: it opens in both rooms, and he is not asked whether to
// cancel an upload (the refused one is over).
TEST_F(DocumentSharingTest, AfterAFileTheLibraryCannotOpenTheNextDocumentGoesUpUnasked)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = StartChair(kConference);
    ASSERT_TRUE(MakePresenter(chair, user, QStringLiteral("user")));
    const QString junk = WriteFile(QStringLiteral("notes.xyz"));
    ASSERT_FALSE(junk.isEmpty());
    ASSERT_TRUE(ShareLocalFile(user, junk));
    ASSERT_TRUE(Acknowledge(user, QStringLiteral("This document cannot be opened: it is not a "
                                                 "PDF file, a picture or an office document.")));

    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    ASSERT_TRUE(ShareLocalFile(user, pdf));
    EXPECT_TRUE(user.WaitText(kPage, QStringLiteral("1")))
        << "the document opens without a question";
    EXPECT_TRUE(chair.WaitText(kPage, QStringLiteral("1")));
    EXPECT_FALSE(user.Look(QStringLiteral("CDlgPopMsg/\"Cancel the upload?\"")).shown);
}

// A guest joins by the conference's number and password with a nickname: the server takes him
// anonymously.
// Made presenter, he shares a presentation this computer cannot convert: the store's
// conversion is not for anonymous guests, and the room tells him so at once.
TEST_F(DocumentSharingTest, AnAnonymousGuestIsRefusedTheStoresConversion)
{
    if (!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
        || !QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "an office program converts presentations on this computer";
    UserClient &guest = StartClient(QStringLiteral("guest"));
    ASSERT_TRUE(guest.WaitVisible(QStringLiteral("LoginWindow/\"Join by number\"")));
    ASSERT_TRUE(guest.Click(QStringLiteral("LoginWindow/\"Join by number\"")));
    ASSERT_TRUE(guest.WaitVisible(QStringLiteral("LoginWindow/NickName")));
    ASSERT_TRUE(guest.TypeInto(QStringLiteral("LoginWindow/NickName"), QStringLiteral("Guest")));
    ASSERT_TRUE(guest.TypeInto(QStringLiteral("LoginWindow/ConfNumber"),
                               QString::number(kGuestConference)));
    ASSERT_TRUE(guest.TypeInto(QStringLiteral("LoginWindow/ConfPassword"),
                               QStringLiteral("conf123")));
    ASSERT_TRUE(guest.Click(QStringLiteral("LoginWindow/JoinByNumber")));
    ASSERT_TRUE(guest.WaitVisible(kTree));
    UserClient &chair = StartChair(kGuestConference);
    ASSERT_TRUE(MakePresenter(chair, guest, QStringLiteral("Guest")));

    const QString slides = WriteFile(QStringLiteral("slides.pptx"));
    ASSERT_FALSE(slides.isEmpty());
    ASSERT_TRUE(ShareLocalFile(guest, slides));
    EXPECT_TRUE(Acknowledge(guest, QStringLiteral("The server cannot convert this document: "
                                                  "server conversion is not available, or the "
                                                  "file is larger than 30 MB.")));
    EXPECT_FALSE(guest.Look(QStringLiteral("CDlgFileLocalUpInfo")).shown) << "nothing goes up";
}

// The presenter's document is open in both rooms when the server drops every connection: each
// room shows its reconnect window and takes the document's tab away (what it showed is gone
// with the connection). The connection comes back: the reconnect window goes.
TEST_F(DocumentSharingTest, ALostConnectionTakesTheSharedDocumentsTabAway)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = StartChair(kConference);
    ASSERT_TRUE(MakePresenter(chair, user, QStringLiteral("user")));
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(ShareLocalFile(user, pdf));
    const QString tab = QStringLiteral("ControlBar/CDlgDocPageTab/\"DocPages.pdf\"");
    for (UserClient *client : {&user, &chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        ASSERT_TRUE(client->WaitText(kPage, QStringLiteral("1")));
        ASSERT_TRUE(client->WaitVisible(tab));
    }

    const std::unique_ptr<LoopbackControl> control = m_server.Control();
    ASSERT_TRUE(control);
    ASSERT_EQ(control->DropConnection(), 0);
    for (UserClient *client : {&user, &chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        EXPECT_TRUE(client->WaitVisible(QStringLiteral("CDlgReconnect")));
        EXPECT_TRUE(client->WaitHidden(tab)) << "the document's tab went with the connection";
    }
    ASSERT_EQ(control->RestoreConnection(), 0);
    for (UserClient *client : {&user, &chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        EXPECT_TRUE(client->WaitHidden(QStringLiteral("CDlgReconnect"), 60));
        EXPECT_TRUE(client->WaitVisible(kTree));
    }
}
