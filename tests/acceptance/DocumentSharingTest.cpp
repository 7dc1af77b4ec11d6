#include "MeetingTest.h"

#include "LoopbackControl.h"

#include "LoopbackService.h"
#include "support/AnonymousGuestScenario.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <optional>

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
        const QByteArray scenario = Scenario();
        ASSERT_FALSE(scenario.isEmpty());
        const QString path = m_folder.filePath(QStringLiteral("scenario.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scenario);
        file.close();
        ASSERT_TRUE(m_server.Start(10000, path)) << m_server.Log().constData();
    }

    virtual QByteArray Scenario() const { return AnonymousGuestScenario(kGuestConference); }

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
               && client.ChooseFile(path);
    }

    // The room's message with that text, read and closed with its OK.
    static bool Acknowledge(UserClient &client, const QString &text)
    {
        const QString message = QStringLiteral("CDlgPopMsg/\"%1\"").arg(text);
        return client.WaitVisible(message) && client.Click(QStringLiteral("CDlgPopMsg/#1029"))
               && client.WaitHidden(message);
    }

    // A copy of the test document under another name.
    QString CopyDocument(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
        return QFile::copy(pdf, path) ? path : QString();
    }

    // A document's tab in the room's strip, found by its caption.
    static QString TabOf(const QString &caption)
    {
        return QStringLiteral("ControlBar/CDlgDocPageTab/\"%1\"").arg(caption);
    }

    // The document tabs the strip shows.
    static int ShownTabs(UserClient &client)
    {
        int tabs = 0;
        for (const QString &line : client.Tree(QStringLiteral("ControlBar/CDlgDocPageTab")))
            tabs += line.contains(QStringLiteral("|CDocPageBtn|")) ? 1 : 0;
        return tabs;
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

// The conference lets two documents be open; the room has a tab for each of four.
class DocumentTabsTest : public DocumentSharingTest
{
protected:
    static constexpr int kMaxOpenDocs = 2;

    QByteArray Scenario() const override
    {
        QJsonObject scenario =
            QJsonDocument::fromJson(DocumentSharingTest::Scenario()).object();
        QJsonArray conferences = scenario.value(QStringLiteral("conferences")).toArray();
        for (QJsonValueRef entry : conferences) {
            QJsonObject c = entry.toObject();
            if (c.value(QStringLiteral("id")).toInt() == int(kConference))
                c.insert(QStringLiteral("maxOpenDocs"), kMaxOpenDocs);
            entry = c;
        }
        scenario.insert(QStringLiteral("conferences"), conferences);
        return QJsonDocument(scenario).toJson();
    }

    // Where the tab's close mark shows, as fractions of the tab: the middle of its dark grey
    // (the caption is coloured); none when the tab shows no such pixel.
    static std::optional<QPointF> CloseMark(const QImage &tab)
    {
        if (tab.isNull())
            return std::nullopt;
        const QImage image = tab.convertToFormat(QImage::Format_RGB32);
        QRect mark;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgb(image.pixel(x, y));
                const int high = std::max({c.red(), c.green(), c.blue()});
                const int low = std::min({c.red(), c.green(), c.blue()});
                if (high < 140 && high - low < 40)
                    mark |= QRect(x, y, 1, 1);
            }
        }
        if (mark.isEmpty())
            return std::nullopt;
        const QPointF centre = QRectF(mark).center();
        return QPointF(centre.x() / image.width(), centre.y() / image.height());
    }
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

// The conference lets two documents be open, and the room opens two more: the presenter
// shares four and each has its tab in both rooms. The fifth finds no tab: the presenter is told
// once to close one first, the chair is told nothing, and neither room shows it. The presenter
// closes the shown document by the close mark he sees on its tab; then the fifth goes up.
TEST_F(DocumentTabsTest, TheRoomOpensTwoDocumentsMoreThanTheConferenceAllows)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = StartChair(kConference);
    ASSERT_TRUE(MakePresenter(chair, user, QStringLiteral("user")));
    constexpr int kTabs = kMaxOpenDocs + 2;
    for (int i = 1; i <= kTabs; ++i) {
        const QString name = QStringLiteral("Doc%1.pdf").arg(i);
        const QString path = CopyDocument(name);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(ShareLocalFile(user, path));
        for (UserClient *client : {&user, &chair}) {
            SCOPED_TRACE(qPrintable(client->Name()));
            ASSERT_TRUE(client->WaitVisible(TabOf(name)));
        }
    }

    const QString tooMany = QStringLiteral("Too many documents are open; close one first.");
    const QString fifth = CopyDocument(QStringLiteral("Doc5.pdf"));
    ASSERT_TRUE(ShareLocalFile(user, fifth));
    ASSERT_TRUE(Acknowledge(user, tooMany)) << "told once: no second message stays";
    for (UserClient *client : {&user, &chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        EXPECT_EQ(ShownTabs(*client), kTabs);
        EXPECT_FALSE(client->Look(TabOf(QStringLiteral("Doc5.pdf"))).shown);
    }
    EXPECT_FALSE(chair.Look(QStringLiteral("CDlgPopMsg")).shown) << "the chair opened nothing";

    // The shown document's tab and its close mark.
    QString shown;
    ASSERT_TRUE(user.WaitUntil(
        [&] {
            for (int i = 1; i <= kTabs && shown.isEmpty(); ++i) {
                const QString name = QStringLiteral("Doc%1.pdf").arg(i);
                if (user.Look(TabOf(name)).checked)
                    shown = name;
            }
            return !shown.isEmpty();
        },
        "a document's tab checked"));
    const std::optional<QPointF> mark = CloseMark(user.Picture(TabOf(shown)));
    ASSERT_TRUE(mark.has_value()) << "the shown document's tab has a close mark";
    ASSERT_TRUE(user.Click(TabOf(shown), mark->x(), mark->y()));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("CDlgPopMsg/\"Close the shared document?\"")))
        << "the close mark closes";
    ASSERT_TRUE(user.Click(QStringLiteral("CDlgPopMsg/\"OK\"")));
    for (UserClient *client : {&user, &chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        EXPECT_TRUE(client->WaitHidden(TabOf(shown)));
    }

    ASSERT_TRUE(ShareLocalFile(user, fifth));
    for (UserClient *client : {&user, &chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        EXPECT_TRUE(client->WaitVisible(TabOf(QStringLiteral("Doc5.pdf"))));
        EXPECT_EQ(ShownTabs(*client), kTabs);
    }
    EXPECT_FALSE(chair.Look(QStringLiteral("CDlgPopMsg")).shown);
}
