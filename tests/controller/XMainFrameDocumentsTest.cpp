#include "support/LookSettings.h"
#include "support/LoopbackRoomFixture.h"
#include "support/AnonymousGuestScenario.h"
#include "support/PictureCheck.h"

#include "controller/XMainFrameVideo.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/DlgDocTool.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgFrame.h"
#include "docshare/DlgToolBox.h"
#include "docshare/XDocManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "room/DlgControlBar.h"
#include "video/XLayoutManager.h"

#include "docshare/FileListTree.h"
#include "room/QVClientDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Has the room's message boxes noted in `boxes` (answered OK) and waits for the room's start of
// work to log in to the document server; false when it does not within 10 s.
bool NoteBoxesAndWaitForDocServer(XMainFrame &frame, CQVClientDlg &room, QStringList &boxes)
{
    room.SetMessageBox([&boxes](const QString &, const QString &text, unsigned, unsigned,
                                QWidget *, bool) {
        boxes << text;
        return IDOK;
    });
    return TestSupport::WaitFor(
        [&] { return frame.GetDocManager() && frame.GetDocManager()->GetState() >= 0; }, 10000);
}

class DocumentsRoomTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        ASSERT_TRUE(NoteBoxesAndWaitForDocServer(*m_frame, *m_room, m_boxes));
    }

    QWidget *DocView() const
    {
        QWidget *doc = m_frame->GetVideo()->Layout().GetDocDlg();
        return doc ? doc->findChild<QWidget *>(QStringLiteral("DocView")) : nullptr;
    }

    // Runs what the library posted to the room.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            DrainPostedEvents();
    }

    QStringList m_boxes;
};

int DarkShare(const QImage &image, const QRect &rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return dark * 1000 / std::max(1, rect.width() * rect.height());
}

} // namespace

TEST_F(DocumentsRoomTest, AnOpenedPdfShowsItsPageWithTabPageToolAndToolBox)
{
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(m_frame->ConvertDocument(pdf, 0, 0, true));
    ASSERT_NE(m_frame->GetDocPageTab(), nullptr);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetDocPageTab()->UsedViews().size() == 1; }));
    Settle();
    EXPECT_EQ(m_room->CurrentRecord().mainDisplay, 4) << "the document takes the document area";
    CDlgDocTool *tool = m_room->GetFramePanel()->Tool();
    EXPECT_EQ(tool->CountText(), QStringLiteral("/ 5"));
    EXPECT_EQ(tool->CurrentPage(), 1);

    // A page command turns the page and the page report comes back to the page tool.
    m_frame->SendDocViewCommand(7, 3, 0);
    Settle();
    EXPECT_EQ(tool->CurrentPage(), 3);

    QWidget *view = DocView();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->width(), 100);
    CDlgToolBox *tools = m_room->GetToolBox();
    tools->ShowTool(1);
    tools->EnableTools(1);
    // The tool box floats over the room as a window of its own: the picture puts it where it
    // shows beside the document.
    QImage shot = Picture::Normalised(m_room->grab().toImage());
    const QPoint boxAt = m_room->mapFromGlobal(tools->mapToGlobal(QPoint(0, 0)));
    {
        QPainter painter(&shot);
        painter.drawImage(boxAt, Picture::Normalised(tools->grab().toImage()));
    }
    Picture::Save(shot, QStringLiteral("room-shared-document.png"));
    const QRect area = Picture::RectIn(view, m_room);
    // The page's number stands dark in the middle of the white page.
    const QRect middle(area.center() - QPoint(area.width() / 10, area.height() / 10),
                       QSize(area.width() / 5, area.height() / 5));
    EXPECT_GT(DarkShare(shot, middle), 100) << qPrintable(Picture::Describe(middle));
    EXPECT_TRUE(Picture::HasColour(shot, area, Qt::white, 0));
    const QRect tabs = Picture::RectIn(m_frame->GetDocPageTab(), m_room);
    EXPECT_TRUE(Picture::ShowsDetail(shot, tabs, 3));
    const QRect box(boxAt, tools->size());
    EXPECT_TRUE(Picture::ShowsDetail(shot, box.intersected(shot.rect()), 3));
}

TEST_F(DocumentsRoomTest, TheTabPoolFollowsTheConferenceAndALostConnectionClosesTheDocuments)
{
    // The loopback conference lets ten documents be open: the board and one more get a tab.
    ASSERT_NE(m_frame->GetDocPageTab(), nullptr);
    EXPECT_EQ(m_frame->GetDocPageTab()->FreeTabs(), 12);

    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(m_frame->ConvertDocument(pdf, 0, 0, true));
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetDocPageTab()->UsedViews().size() == 1; }));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->OpenDocViewCount() > 0; }));

    Service().DropConnection();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->IsConnectionLost(); }, 10000));
    // The document's tab went with the connection, and the library's view was reset.
    EXPECT_TRUE(m_frame->GetDocPageTab()->UsedViews().empty());
    EXPECT_TRUE(m_frame->GetDocPageTab()->IsTitleShown());
    EXPECT_EQ(m_frame->OpenDocViewCount(), 0);
    Service().RestoreConnection(200);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsConnectionLost(); }, 15000));
}

TEST_F(DocumentsRoomTest, FilesTheLibraryCannotOpenAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("notes.xyz"));
    const QString slides = dir.filePath(QStringLiteral("slides.pptx"));
    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    for (const QString &name : {junk, slides, broken}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a document");
    }
    // Each goes to the file store as it is; the library's refusal to open it comes back.
    const auto share = [&](const QString &path) {
        const qsizetype before = m_boxes.size();
        EXPECT_TRUE(m_frame->ConvertDocument(path, 0, 0, true)) << qPrintable(path);
        EXPECT_TRUE(TestSupport::WaitFor([&] { return m_boxes.size() > before; }))
            << qPrintable(path);
    };
    share(junk);
    share(broken);
    QStringList expected{GetLangString(10200), GetLangString(10200)};
    if (!XDocManager::LocalConverters().presentation) {
        share(slides);
        expected << GetLangString(10203);
    }
    // A file that is gone is refused by the store before anything is sent.
    EXPECT_FALSE(m_frame->ConvertDocument(dir.filePath(QStringLiteral("missing.pdf")), 0, 0,
                                          true));
    expected << GetLangString(10721);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_boxes.size() == expected.size(); }));
    EXPECT_EQ(m_boxes, expected);
    EXPECT_TRUE(m_frame->GetDocPageTab()->UsedViews().empty());
}

// What stops a document before the file store gets it: a name beyond a hundred characters,
// another upload that still runs (unless the user lets it go), and a document library that is
// not logged in.
TEST_F(DocumentsRoomTest, TheDocumentIsCheckedBeforeTheStoreGetsIt)
{
    QTemporaryDir dir;
    const QString longName = dir.filePath(QString(101, QLatin1Char('n')) + QStringLiteral(".pdf"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf"),
                longName);
    CDlgFileList *files = m_room->GetFileList();
    ASSERT_NE(files, nullptr);
    EXPECT_FALSE(m_frame->ConvertDocument(longName, 0, 0, true));
    EXPECT_EQ(m_boxes, QStringList{GetLangString(3343)});
    EXPECT_EQ(files->DocName(), QString(101, QLatin1Char('n')));
    EXPECT_FALSE(files->IsTransferRunning());

    // While another upload runs the user is asked first; his OK stops it for this one.
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    m_boxes.clear();
    ASSERT_TRUE(files->PrepareUpload(pdf, false, false));
    ASSERT_TRUE(files->IsTransferRunning());
    m_frame->ConvertDocument(pdf, 0, 0, true);
    ASSERT_FALSE(m_boxes.isEmpty());
    EXPECT_EQ(m_boxes.front(), GetLangString(3295));
    EXPECT_TRUE(files->ReplaceMark());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !files->IsTransferRunning(); }, 20000));

    m_boxes.clear();
    m_frame->LogoutServers();
    ASSERT_LT(m_frame->GetDocManager()->GetState(), 0);
    EXPECT_FALSE(m_frame->ConvertDocument(pdf, 0, 0, true));
    EXPECT_EQ(m_boxes, QStringList{GetLangString(3361)});
}

// With its second flag alone the document operation copies the clicked file of the store to
// the path it is given.
TEST_F(DocumentsRoomTest, TheSecondFlagAloneCopiesTheClickedFileOfTheStore)
{
    QFile pdf(QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Another participant puts it into the store.
    const QString id = PutIntoStore(QStringLiteral("DocPages.pdf"), bytes);
    ASSERT_FALSE(id.isEmpty());
    CDlgFileList *files = m_room->GetFileList();
    ASSERT_NE(files, nullptr);
    CFileListTree *tree = files->Tree();
    files->ShowCentered();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return tree->FindItem(id) != nullptr; }, 30000));
    tree->OnClick(QPoint(Scaled(100), tree->visualItemRect(tree->FindItem(id)).center().y()));

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.pdf"));
    ASSERT_TRUE(m_frame->ConvertDocument(copy, 0, 1, false));
    EXPECT_TRUE(files->IsTransferRunning());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !files->IsTransferRunning(); }, 30000));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), bytes);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('|').toStdString();
}

namespace {

// A guest of a conference that takes guests anonymously: the conference server gives him an
// anonymous id, by which the document server knows him.
class AnonymousGuestTest : public XMainFrameLoopbackTest
{
protected:
    void SetUp() override
    {
        XMainFrameLoopbackTest::SetUp();
        const QByteArray scenario = AnonymousGuestScenario(kOpenConf);
        ASSERT_FALSE(scenario.isEmpty());
        ASSERT_TRUE(Service().LoadScenarioJson(scenario));
    }

    // Logs in under the name, opens the room and waits for the document server's log-in.
    void Enter(const QString &name, const QString &password)
    {
        ASSERT_EQ(LogIn(name, password, 0), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        ASSERT_TRUE(NoteBoxesAndWaitForDocServer(*m_frame, *m_room, m_boxes));
    }

    CQVClientDlg *m_room = nullptr;
    QStringList m_boxes;
};

} // namespace

// The anonymous guest gets no conversion by the store: a local document the computer cannot
// convert is refused at once, before anything goes up. An account of the same conference
// still has its documents converted.
TEST_F(AnonymousGuestTest, IsRefusedTheStoresConversion)
{
    ASSERT_NO_FATAL_FAILURE(Enter(QStringLiteral("Guest"), QString()));
    EXPECT_GE(m_frame->GetSelfMediaBase(), 0xF0001000u);
    EXPECT_FALSE(m_frame->ServerConversion());
    // Documents are the presenter's to share.
    ASSERT_TRUE(BecomePresenter());

    QTemporaryDir dir;
    const QString slides = dir.filePath(QStringLiteral("slides.pptx"));
    QFile file(slides);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("slides");
    file.close();
    m_room->SetFileDialog([&](const QString &, const QString &) { return slides; });
    m_room->OnCommand(CQVClientDlg::IdShareLocalFile);
    CDlgFileList *files = m_room->GetFileList();
    ASSERT_NE(files, nullptr);
    if (m_frame->QueryLocalConverters().presentation) {
        // This computer converts presentations itself: the document goes up as it is.
        EXPECT_TRUE(m_boxes.isEmpty());
    } else {
        EXPECT_EQ(m_boxes, QStringList{GetLangString(3361)});
        EXPECT_FALSE(files->IsTransferRunning());
        EXPECT_EQ(files->Tree()->UploadPlaceholder(), nullptr);
    }
}

TEST_F(AnonymousGuestTest, AnAccountKeepsTheStoresConversion)
{
    ASSERT_NO_FATAL_FAILURE(Enter(QStringLiteral("user"), QStringLiteral("user123")));
    EXPECT_EQ(m_frame->GetSelfMediaBase(), m_frame->GetSelfUserId());
    EXPECT_TRUE(m_frame->ServerConversion());
}

// The document library shows its texts in the room's language: the room opened in English hands
// it that language's index.
using DocumentsLanguageTest = XMainFrameLoopbackTest;

TEST_F(DocumentsLanguageTest, TheLibraryTakesTheRoomsLanguage)
{
    const LookSettings english(1, 1.0);
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    ASSERT_NE(m_frame->GetDocManager(), nullptr);
    EXPECT_EQ(m_frame->GetDocManager()->LanguageIndex(), 1u);
    m_frame->CloseRoom(false);
}

TEST_F(DocumentsRoomTest, TheWhiteboardOpensAsViewOneInTheDocumentWindow)
{
    m_frame->NewWhiteboard();
    Settle();
    EXPECT_EQ(m_frame->GetDocPageTab()->UsedViews(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(m_room->CurrentRecord().mainDisplay, 4);
    QWidget *view = DocView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisibleTo(m_room));
    EXPECT_GT(view->width(), 100);
    EXPECT_EQ(m_frame->ToggleDocShare(), 1) << "nothing of the own user is pending";
}
