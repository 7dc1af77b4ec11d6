#include "ClipFrames.h"
#include "MeetingTest.h"

#include "LoopbackFrameCounter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The chair of the scenario's open conference enters it with its chair password (by the
// conference's number, as a link that carries the password does), the other participant
// through the log-in window and the meetings list. The chair makes him presenter from the
// participant panel; he shares from the status bar's presenter menu.
class PresenterShareTest : public MeetingTest
{
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        m_user = &EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
        m_clients.push_back(std::make_unique<UserClient>(QStringLiteral("chair")));
        m_chair = m_clients.back().get();
        ASSERT_TRUE(m_chair->Start(
            m_folder.filePath(QStringLiteral("chair")), m_server.Port(),
            QStringLiteral("ip=127.0.0.1&name=chair&pwd=chair123&confid=%1&type=2")
                .arg(kConference)));
        ASSERT_TRUE(m_chair->WaitVisible(QStringLiteral("RoomWindow/ParticipantTree")));
    }

    // The chair's right click on the user's row, then its "Make Presenter"; the user's
    // presenter menu offers the screen once the role arrived.
    bool MakeUserPresenter()
    {
        return m_chair->WaitItem(kTree, QStringLiteral("user"))
               && m_chair->WaitEnabled(kTree)
               && m_chair->RightClick(kTree + QStringLiteral("/\"user\""))
               && m_chair->WaitVisible(QStringLiteral("\"Make Presenter\""))
               && m_chair->Click(QStringLiteral("\"Make Presenter\""))
               && OpenPresenterMenu(*m_user)
               && m_user->WaitEnabled(QStringLiteral("\"Share Screen\""));
    }

    static bool OpenPresenterMenu(UserClient &client)
    {
        return client.Click(QStringLiteral("RoomWindow/CDlgStatusBar/\"More\""));
    }

    // A shared document at its first page, placed in both rooms.
    bool DocumentOpensInBothRooms()
    {
        return m_user->WaitText(kPage, QStringLiteral("1"))
               && m_chair->WaitText(kPage, QStringLiteral("1"))
               && m_user->WaitState(kDocView, Placed, "the presenter's document")
               && m_chair->WaitState(kDocView, Placed, "the chair's document");
    }


    // A document's tab in the room's strip, found by its caption.
    static QString TabOf(const QString &caption)
    {
        return QStringLiteral("ControlBar/CDlgDocPageTab/\"%1\"").arg(caption);
    }

    // The close mark at the right end of the shown document's tab.
    static bool CloseTab(UserClient &client, const QString &caption)
    {
        return client.WaitChecked(TabOf(caption))
               && client.Click(TabOf(caption), 111.0 / 120, 0.43);
    }

    inline static const QString kTree = QStringLiteral("RoomWindow/ParticipantTree");
    inline static const QString kPage = QStringLiteral("RoomWindow/CDlgDoc/#1312");
    inline static const QString kDocView = QStringLiteral("RoomWindow/CDlgDoc/DocView");
    UserClient *m_user = nullptr;
    UserClient *m_chair = nullptr;
};

} // namespace

// The presenter shares his screen from the presenter menu and the choice's Start Sharing: his
// room steps aside for the full-screen bar and the chair's room shows the screen. One click on
// the bar's Stop sharing ends it: the presenter's room comes back and the chair's view closes.
TEST_F(PresenterShareTest, ThePresenterSharesHisScreenAndStopsItFromTheFullScreenBar)
{
    ASSERT_TRUE(MakeUserPresenter());
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share Screen\"")));
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("CDlgScreenShareSet")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Start Sharing\"")));
    EXPECT_TRUE(m_user->WaitHidden(QStringLiteral("RoomWindow")));
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("\"Stop sharing\"")));
    const QString view = QStringLiteral("RoomWindow/CDlgScreenPlay");
    EXPECT_TRUE(m_chair->WaitState(view, Placed, "the shared screen in the chair's room"));
    EXPECT_TRUE(m_chair->WaitVisible(QStringLiteral("FullScreenBar")));

    // The bar goes up by itself while the chair's room is looked at; the room is not shown to
    // move the pointer away to, and the pointer is already away from the bar.
    ASSERT_TRUE(BarStaysOut(*m_user, QStringLiteral("\"Stop sharing\""), QString()));
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Stop sharing\"")));
    EXPECT_TRUE(m_user->WaitVisible(QStringLiteral("RoomWindow")));
    EXPECT_TRUE(m_user->WaitHidden(QStringLiteral("\"Stop sharing\"")));
    EXPECT_TRUE(m_chair->WaitState(view, [](const UserClient::State &s) { return !Placed(s); },
                                   "the chair's view closed"));
    EXPECT_TRUE(m_chair->WaitHidden(QStringLiteral("FullScreenBar")));
}

// The presenter shares the counter clip from the presenter menu, choosing it in the file
// dialog: it plays in the chair's room (its picture changes). He stops it once by the
// player's close and once by the room menu's Stop sharing media, each confirmed, and each
// time it leaves the chair's room.
TEST_F(PresenterShareTest, ThePresentersMediaFilePlaysAtTheChairAndStops)
{
    const QString clip = QCoreApplication::applicationDirPath() + QStringLiteral("/counter.mp4");
    ASSERT_TRUE(QFileInfo::exists(clip));
    ASSERT_TRUE(MakeUserPresenter());
    const QString player = QStringLiteral("RoomWindow/CDlgMediaPlay");
    const auto playerClose = [&] { return m_user->Click(player + QStringLiteral("/#1029")); };
    const auto roomMenu = [&] {
        return m_user->RightClick(QStringLiteral("ControlBar/More"))
               && m_user->WaitVisible(QStringLiteral("RoomManageMenu"))
               && m_user->Hover(QStringLiteral("RoomManageMenu/\"Functions\""))
               && m_user->WaitVisible(QStringLiteral("\"Stop sharing media\""))
               && m_user->Click(QStringLiteral("\"Stop sharing media\""));
    };
    const struct
    {
        const char *name;
        std::function<bool()> stop;
    } ways[] = {{"the player's close", playerClose}, {"the room menu", roomMenu}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // The presenter menu from its button, closed first if it is still open.
        const QString menu = QStringLiteral("StatusBarMenu");
        if (m_user->Look(menu).shown) {
            ASSERT_TRUE(OpenPresenterMenu(*m_user));
            ASSERT_TRUE(m_user->WaitHidden(menu));
        }
        ASSERT_TRUE(OpenPresenterMenu(*m_user));
        ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("\"Share a Media File\"")));
        ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share a Media File\"")));
        ASSERT_TRUE(m_user->ChooseFile(clip));

        ASSERT_TRUE(m_chair->WaitState(player, Placed, "the clip's player in the chair's room"));
        const QImage first = m_chair->Picture(player);
        EXPECT_TRUE(m_chair->WaitUntil([&] { return m_chair->Picture(player) != first; },
                                       "the clip's pictures moving at the chair"));

        ASSERT_TRUE(way.stop());
        ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("CDlgPopMsg")));
        ASSERT_TRUE(m_user->Click(QStringLiteral("CDlgPopMsg/\"OK\"")));
        EXPECT_TRUE(m_user->WaitState(player, [](const UserClient::State &s) { return !Placed(s); },
                                      "the player gone from the presenter's room"));
        EXPECT_TRUE(m_chair->WaitState(player, [](const UserClient::State &s) { return !Placed(s); },
                                       "the player gone from the chair's room"));
    }
}

namespace {

// The picture a player shows of a clip of `clip`'s shape: the window's middle, as wide or as
// high as the window.
QRect FittedPicture(const QSize &window, const QSize &clip)
{
    QSize picture = clip;
    picture.scale(window, Qt::KeepAspectRatio);
    return QRect(QPoint((window.width() - picture.width()) / 2,
                        (window.height() - picture.height()) / 2),
                 picture);
}

} // namespace

// The presenter shares the counter clip: the chair's player shows the file's own pictures,
// whole (the top row, which numbers the picture, included), as FFmpeg decodes them from the
// file: at least 30 dB over the whole picture. (Sent at the channel's camera size and bit
// rate, the clip came as large smeared blocks.)
TEST_F(PresenterShareTest, ThePresentersMediaFileShowsWholeAndAsTheFileHasIt)
{
    const QString clip = QCoreApplication::applicationDirPath() + QStringLiteral("/counter.mp4");
    const QImage firstFrame = ClipFrames::Frame(clip, 0);
    ASSERT_FALSE(firstFrame.isNull());
    ASSERT_TRUE(MakeUserPresenter());
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("\"Share a Media File\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share a Media File\"")));
    ASSERT_TRUE(m_user->ChooseFile(clip));
    const QString player = QStringLiteral("RoomWindow/CDlgMediaPlay");
    ASSERT_TRUE(m_chair->WaitState(player, Placed, "the clip's player in the chair's room"));
    // The pointer away from the player, whose bar shows under it.
    ASSERT_TRUE(m_chair->Hover(kTree));

    double best = 0;
    std::optional<uint32_t> number;
    QImage shot;
    const bool matched = m_chair->WaitUntil(
        [&] {
            shot = m_chair->Picture(player);
            if (shot.isNull())
                return false;
            // The player fills its window with the picture, or keeps the picture's shape.
            for (const QRect &at :
                 {shot.rect(), FittedPicture(shot.size(), firstFrame.size())}) {
                const QImage shown = shot.copy(at);
                number = LoopbackFrameCounter::Read(shown);
                if (!number)
                    continue;
                // The file's picture made as large as it shows, by either of the usual ways
                // (pixels repeated or blended).
                const QImage frame = ClipFrames::Frame(clip, int(*number));
                for (const Qt::TransformationMode mode :
                     {Qt::FastTransformation, Qt::SmoothTransformation}) {
                    const std::optional<double> psnr = ClipFrames::Psnr(
                        shown, frame.scaled(shown.size(), Qt::IgnoreAspectRatio, mode));
                    best = std::max(best, psnr.value_or(0));
                    if (psnr && *psnr >= 30)
                        return true;
                }
            }
            return false;
        },
        "the file's picture, whole, at the chair");
    if (!matched)
        shot.save(m_chair->Folder() + QStringLiteral("/player.png"));
    EXPECT_TRUE(matched) << "best " << best << " dB; last picture number read "
                         << (number ? int(*number) : -1) << "; the picture is player.png in "
                         << m_chair->Folder().toStdString();
}

// The presenter opens the file store from the presenter menu and uploads the test document
// through the file dialog: it opens for everybody at once and the store lists it. He turns to
// page 3 with the page strip's next button and the chair's room shows page 3 too. Closing the
// document's tab in the room's strip, confirmed, takes the document away from both rooms; opened
// again from the store, it is back in both rooms.
TEST_F(PresenterShareTest, ThePresenterSharesADocumentFromTheFileStoreTheChairFollowsHisPageUntilHeClosesIt)
{
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    ASSERT_TRUE(MakeUserPresenter());
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share Document\"")));
    const QString files = QStringLiteral("CDlgFileList/FileListTree");
    ASSERT_TRUE(m_user->WaitVisible(files));
    ASSERT_TRUE(m_user->WaitItem(files, QStringLiteral("Conference File Store")));
    ASSERT_TRUE(m_user->Click(files + QStringLiteral("/\"Conference File Store\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("CDlgFileList/\"Upload File\"")));
    ASSERT_TRUE(m_user->ChooseFile(pdf));
    ASSERT_TRUE(DocumentOpensInBothRooms());
    ASSERT_TRUE(m_user->WaitItem(files, QStringLiteral("DocPages.pdf"), 40));
    ASSERT_TRUE(m_user->Click(QStringLiteral("CDlgFileList/#1036")));
    ASSERT_TRUE(m_user->WaitHidden(QStringLiteral("CDlgFileList")));

    const QString page = kPage;
    const QString view = kDocView;
    // Both rooms draw the same page alike.
    QImage firstPage;
    ASSERT_TRUE(m_chair->WaitUntil(
        [&] {
            firstPage = m_chair->Picture(view);
            return !firstPage.isNull() && firstPage == m_user->Picture(view);
        },
        "page 1 alike in both rooms"));
    for (const char *shown : {"2", "3"}) {
        ASSERT_TRUE(m_user->Click(QStringLiteral("RoomWindow/CDlgDoc/#1260")));
        ASSERT_TRUE(m_user->WaitText(page, QString::fromLatin1(shown)));
    }
    EXPECT_TRUE(m_chair->WaitText(page, QStringLiteral("3")));
    EXPECT_TRUE(m_chair->WaitUntil(
        [&] {
            const QImage shown = m_chair->Picture(view);
            return shown != firstPage && shown == m_user->Picture(view);
        },
        "page 3 in the chair's room as in the presenter's"));
    const QString tab = TabOf(QStringLiteral("DocPages.pdf"));
    ASSERT_TRUE(m_chair->WaitVisible(tab));
    ASSERT_TRUE(CloseTab(*m_user, QStringLiteral("DocPages.pdf")));
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("CDlgPopMsg")));
    EXPECT_TRUE(m_user->Look(QStringLiteral("CDlgPopMsg/\"Close the shared document?\"")).shown);
    ASSERT_TRUE(m_user->Click(QStringLiteral("CDlgPopMsg/\"OK\"")));
    for (UserClient *client : {m_user, m_chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        EXPECT_TRUE(client->WaitHidden(tab));
        EXPECT_TRUE(client->WaitUntil([&] { return OneColour(client->Picture(view)); },
                                      "the document gone from the room"));
    }

    ASSERT_TRUE(OpenPresenterMenu(*m_user));
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("\"Share Document\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share Document\"")));
    ASSERT_TRUE(m_user->WaitVisible(files));
    ASSERT_TRUE(m_user->WaitItem(files, QStringLiteral("DocPages.pdf")));
    ASSERT_TRUE(m_user->Click(files + QStringLiteral("/\"DocPages.pdf\"")));
    ASSERT_TRUE(m_user->WaitEnabled(QStringLiteral("CDlgFileList/\"Open\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("CDlgFileList/\"Open\"")));
    EXPECT_TRUE(DocumentOpensInBothRooms());
}

// The presenter opens a whiteboard from the presenter menu: both rooms show the board, whose
// tab in the room's document strip reads as the whiteboard and lies inside the strip. Closing
// that tab takes the board away from both rooms, without a question about a media file.
TEST_F(PresenterShareTest, ThePresentersWhiteboardShowsAtTheChairUntilHeClosesItsTab)
{
    ASSERT_TRUE(MakeUserPresenter());
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("StatusBarMenu/\"Whiteboard\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("StatusBarMenu/\"Whiteboard\"")));
    const QString view = kDocView;
    const QString tab = TabOf(QStringLiteral("Whiteboard"));
    for (UserClient *client : {m_user, m_chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        ASSERT_TRUE(client->WaitState(view, Placed, "the board in the room"));
        ASSERT_TRUE(client->WaitVisible(tab));
        EXPECT_FALSE(OneColour(client->Picture(view))) << "the board shows";
        const QRect strip = client->Look(QStringLiteral("ControlBar/CDlgDocPageTab")).at;
        const QRect shown = client->Look(tab).at;
        EXPECT_TRUE(strip.contains(shown))
            << "the tab at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
            << shown.height() << " outside its strip at " << strip.x() << "," << strip.y()
            << " " << strip.width() << "x" << strip.height();
    }

    ASSERT_TRUE(CloseTab(*m_user, QStringLiteral("Whiteboard")));
    for (UserClient *client : {m_user, m_chair}) {
        SCOPED_TRACE(qPrintable(client->Name()));
        EXPECT_TRUE(client->WaitHidden(tab));
        EXPECT_TRUE(client->WaitUntil([&] { return OneColour(client->Picture(view)); },
                                      "the board gone from the room"));
    }
    EXPECT_FALSE(m_user->Look(QStringLiteral("CDlgPopMsg")).shown)
        << "closing the board asks nothing";
}

// The presenter shares a document of his own computer from the presenter menu's "Share a local
// file": it goes through the file store as it is and opens in both rooms, and the file store
// lists it.
TEST_F(PresenterShareTest, ThePresenterSharesALocalDocumentThroughTheFileStore)
{
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    ASSERT_TRUE(MakeUserPresenter());
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("\"Share a local file\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share a local file\"")));
    ASSERT_TRUE(m_user->ChooseFile(pdf));

    ASSERT_TRUE(DocumentOpensInBothRooms());
    // The conference's file store lists the shared document.
    ASSERT_TRUE(OpenPresenterMenu(*m_user));
    ASSERT_TRUE(m_user->WaitVisible(QStringLiteral("\"Share Document\"")));
    ASSERT_TRUE(m_user->Click(QStringLiteral("\"Share Document\"")));
    const QString files = QStringLiteral("CDlgFileList/FileListTree");
    ASSERT_TRUE(m_user->WaitVisible(files));
    EXPECT_TRUE(m_user->WaitItem(files, QStringLiteral("DocPages.pdf"), 40));
}

namespace {

// The buttons' end of a participant's row as the client shows it (the right half: his state
// marks, without his name).
QImage RowMarks(UserClient &client, const QString &row)
{
    const QImage shown = client.Picture(row);
    return shown.isNull() ? shown : shown.copy(shown.width() / 2, 0, shown.width() / 2,
                                               shown.height());
}

} // namespace

// The chair makes the user presenter: the presenter's mark shows on the user's row in both
// rooms: the user's own, where nobody pointed at the row, and the chair's once his pointer
// has left it.
TEST_F(PresenterShareTest, ThePresentersMarkShowsAtEveryClient)
{
    const QString row = kTree + QStringLiteral("/\"user\"");
    ASSERT_TRUE(m_user->WaitItem(kTree, QStringLiteral("user")));
    ASSERT_TRUE(m_chair->WaitItem(kTree, QStringLiteral("user")));
    const QImage userBefore = RowMarks(*m_user, row);
    const QImage chairBefore = RowMarks(*m_chair, row);
    ASSERT_FALSE(userBefore.isNull());
    ASSERT_FALSE(chairBefore.isNull());

    ASSERT_TRUE(MakeUserPresenter());
    EXPECT_TRUE(m_user->WaitUntil([&] { return RowMarks(*m_user, row) != userBefore; },
                                  "the presenter's mark on the user's row in his own room"));
    // The chair's pointer goes to the room's top bar, away from the rows.
    ASSERT_TRUE(m_chair->Hover(QStringLiteral("ControlBar")));
    EXPECT_TRUE(m_chair->WaitUntil([&] { return RowMarks(*m_chair, row) != chairBefore; },
                                   "the presenter's mark on the user's row in the chair's room"));
}
