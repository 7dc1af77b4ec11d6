// The conference file store through the real controller on the loopback service: the file list
// window is connected to the document library's store, and the document layer's notices and
// the store's views reach the room.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/DlgDocTool.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/DlgFrame.h"
#include "docshare/FileListTree.h"
#include "docshare/XDocManager.h"
#include "support/PictureCheck.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <string>
#include <thread>

namespace {

class FileStoreRoomTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        m_room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned,
                                     QWidget *, bool) {
            m_boxes << text;
            return IDOK;
        });
        m_files = m_room->GetFileList();
        ASSERT_NE(m_files, nullptr);
    }

    QStringList m_boxes;
    CDlgFileList *m_files = nullptr;
};

// The chair (the presenter) in the room's "share a local file" with a document this computer
// cannot convert: it goes up into the store for the store's conversion while the local upload
// window shows.
class LocalShareRoomTest : public XMainFrameLoopbackTest
{
protected:
    // The picture shows the room's texts.
    static void SetUpTestSuite() { CConfigManger::Instance().LoadLanguage(); }

    void SetUp() override
    {
        XMainFrameLoopbackTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(LogIn(QStringLiteral("chair"), QStringLiteral("chair123"), 2), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        ASSERT_TRUE(m_frame->IsConfMode2());
        m_room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned,
                                     QWidget *, bool) {
            m_boxes << text;
            return m_answer;
        });
        m_files = m_room->GetFileList();
        ASSERT_NE(m_files, nullptr);
        // The room's first timer logs in to the document server, which keeps the store.
        ASSERT_EQ(m_frame->LoginDocServer(), 0);
        m_info = m_room->GetLocalUpInfo();
        ASSERT_NE(m_info, nullptr);
        m_room->resize(1280, 720);
        m_room->show();
        QCoreApplication::processEvents();
    }

    // A local file of that name and content, chosen in the room's file dialog; then the
    // room's command runs.
    QString Share(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        m_room->SetFileDialog([path](const QString &, const QString &) { return path; });
        m_room->OnCommand(CQVClientDlg::IdShareLocalFile);
        return path;
    }

    // The store's item of that name (a null id when it is not there).
    FileStoreItem Stored(const QString &name) const
    {
        for (const FileStoreItem &item : Service().Files().Items(kOpenConf))
            if (item.name == name)
                return item;
        return {};
    }

    // A text of several pages.
    static QByteArray Minutes()
    {
        QByteArray text;
        for (int i = 1; i <= 120; ++i)
            text += "Item " + QByteArray::number(i) + ": the budget was discussed\n";
        return text;
    }

    bool LocalUploadOver() const
    {
        return m_frame->UploadMode() == 0 && !m_info->isVisible();
    }

    CQVClientDlg *m_room = nullptr;
    CDlgFileList *m_files = nullptr;
    QStringList m_boxes;
    int m_answer = IDOK;
    QTemporaryDir m_dir;
    CDlgFileLocalUpInfo *m_info = nullptr;
};

} // namespace

TEST_F(FileStoreRoomTest, LayerNoticesFromTheLibraryThreadQueueInTheFileList)
{
    // The library reports from its own thread: progress, then a refusal to read at once.
    std::thread library([this] {
        m_frame->OnDocLayerMessage(0, u"0%", 0);
        m_frame->OnDocLayerMessage(1, u"50%", 0);
        m_frame->OnDocLayerMessage(7, u"refused", 2);
    });
    library.join();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_boxes.isEmpty(); }, 10000));
    // The refusal came first, in the user's language, before any progress showed.
    EXPECT_EQ(m_boxes, QStringList{GetLangString(10706)});
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_files->ProgressText().endsWith("50%"); },
                                     10000))
        << m_files->ProgressText().toStdString();
    EXPECT_TRUE(m_files->IsProgressShown());
    // The end of the upload takes the line away.
    m_frame->OnDocLayerMessage(2, u"", 0);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !m_files->IsProgressShown(); }, 10000));
}

// A message longer than the log line takes reaches the file list whole.
TEST_F(FileStoreRoomTest, ALongLayerNoticeReachesTheFileListWhole)
{
    const std::u16string message = std::u16string(5000, u'.') + u"99%";
    m_frame->OnDocLayerMessage(1, message.c_str(), 0);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_files->ProgressText().endsWith("99%"); },
                                     10000))
        << m_files->ProgressText().size();
}

TEST_F(FileStoreRoomTest, TheFileListAsksTheControllerAndTheRoom)
{
    // The upload button runs the room's file dialog; nothing chosen, nothing happens.
    int dialogs = 0;
    m_room->SetFileDialog([&](const QString &, const QString &) {
        ++dialogs;
        return QString();
    });
    m_files->ShowCentered();
    m_files->Button(CDlgFileList::IdUpload)->click();
    EXPECT_EQ(dialogs, 1);
    // Only a chair has the new-folder button.
    m_files->UpdateUploadButton();
    EXPECT_EQ(m_files->Button(CDlgFileList::IdNewFolder)->isHidden(), !m_frame->IsConfOpen());
    // A view the store opened gets its tab, and goes with it.
    CDlgDocPageTab *tabs = m_frame->GetDocPageTab();
    ASSERT_NE(tabs, nullptr);
    m_frame->OnStoreDocView(true, 0x80007, QStringLiteral("Agenda.pdf"));
    EXPECT_TRUE(m_frame->HasDocTab(0x80007));
    m_frame->OnStoreDocView(false, 0x80007, QString());
    EXPECT_FALSE(m_frame->HasDocTab(0x80007));
}

TEST_F(FileStoreRoomTest, DocumentEntriesReachTheFileListOnlyAsStoreIds)
{
    const char16_t good[] = u"A1b2C3d4E5f6G7h8";
    const char16_t bad[] = u"../../etc/passwd";
    std::thread library([&] {
        m_frame->OnFileEntry(good);
        m_frame->OnFileEntry(bad);
        m_frame->OnFileEntry(nullptr);
    });
    library.join();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_files->HasEntry("A1b2C3d4E5f6G7h8"); }, 10000));
    EXPECT_FALSE(m_files->HasEntry("../../etc/passwd"));
}

// The file list's upload button shares a local document as the room's "share a local file"
// does: chosen in the file dialog, it goes up into the store (the folder chosen in the list)
// and opens for everybody as the room's shared document.
TEST_F(FileStoreRoomTest, AnUploadFromTheFileListLandsInTheStoreAndOpensAsADocument)
{
    CFileListTree *tree = m_files->Tree();
    ASSERT_NE(tree->GetFileSource(), nullptr) << "the room's store";
    // The room's first timer logs in to the document server, which keeps the store.
    ASSERT_EQ(m_frame->LoginDocServer(), 0);
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    QStringList dialogs;
    m_room->SetFileDialog([&](const QString &title, const QString &) {
        dialogs << title;
        return pdf;
    });
    m_files->ShowCentered();
    CDlgDocPageTab *tabs = m_frame->GetDocPageTab();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabs->UsedViews().empty());
    m_files->Button(CDlgFileList::IdUpload)->click();
    EXPECT_EQ(dialogs, QStringList{GetLangString(3307)});
    const auto stored = [&]() -> QTreeWidgetItem * {
        for (int i = 0; i < tree->RootItem()->childCount(); ++i) {
            QTreeWidgetItem *item = tree->RootItem()->child(i);
            if (item != tree->UploadPlaceholder() && CFileListTree::Data(item)->name == "DocPages.pdf")
                return item;
        }
        return nullptr;
    };
    ASSERT_TRUE(TestSupport::WaitFor([&] { return stored() && !tree->UploadPlaceholder(); }, 30000))
        << m_boxes.join('|').toStdString();
    EXPECT_EQ(CFileListTree::Data(stored())->owner, m_frame->GetSelfMediaBase());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !m_files->IsProgressShown(); }, 30000));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return tabs->UsedViews().size() == 1; }, 30000))
        << "the uploaded document is shared";
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('|').toStdString();
}

// A file of the store, opened from the list, becomes the room's shared document with its tab.
TEST_F(FileStoreRoomTest, AFileOpenedFromTheStoreBecomesTheSharedDocument)
{
    CFileListTree *tree = m_files->Tree();
    ASSERT_EQ(m_frame->LoginDocServer(), 0);
    QFile pdf(QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Another participant puts it into the store.
    const QByteArray bytes = pdf.readAll();
    const QString id = PutIntoStore(QStringLiteral("DocPages.pdf"), bytes);
    ASSERT_FALSE(id.isEmpty());
    m_files->ShowCentered();
    const auto stored = [&]() -> QTreeWidgetItem * {
        for (int i = 0; i < tree->RootItem()->childCount(); ++i) {
            QTreeWidgetItem *item = tree->RootItem()->child(i);
            if (CFileListTree::Data(item)->name == "DocPages.pdf")
                return item;
        }
        return nullptr;
    };
    ASSERT_TRUE(TestSupport::WaitFor([&] { return stored() != nullptr; }, 30000));
    tree->OpenFileItem(*CFileListTree::Data(stored()));
    EXPECT_FALSE(m_files->isVisible());
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        CDlgDocPageTab *tabs = m_frame->GetDocPageTab();
        return tabs && !tabs->UsedViews().empty();
    }, 30000));
    EXPECT_EQ(m_frame->m_nDocOpenState, 4);
}

TEST_F(LocalShareRoomTest, ATextGoesUpIsConvertedByTheStoreAndIsSharedWhenTheUserSaysSo)
{
    if (m_frame->QueryLocalConverters().word)
        GTEST_SKIP() << "this computer converts texts itself";
    Share(QStringLiteral("minutes.txt"), Minutes());
    ASSERT_EQ(m_frame->UploadMode(), 1);
    ASSERT_TRUE(m_info->isVisible());
    const QString line = GetLangString(3364).replace("%s", "minutes.txt");
    EXPECT_EQ(m_info->FileLine(), line);

    // The picture: the room with the upload window over its middle, as on the screen.
    QImage shot = Picture::Normalised(m_room->grab().toImage());
    const QRect infoRect(m_room->mapFromGlobal(m_info->mapToGlobal(QPoint(0, 0))), m_info->size());
    {
        QPainter painter(&shot);
        painter.drawImage(infoRect.topLeft(), Picture::Normalised(m_info->grab().toImage()));
    }
    Picture::Save(shot, QStringLiteral("room-local-upload.png"));
    EXPECT_TRUE(shot.rect().contains(infoRect)) << qPrintable(Picture::Describe(infoRect));
    EXPECT_LT(std::abs(infoRect.center().x() - shot.width() / 2), 40);
    CTransparentStatic *name = m_info->NameLine();
    EXPECT_EQ(name->GetWindowText(), line);
    const QRect nameRect = Picture::RectIn(name, m_info).translated(infoRect.topLeft());
    EXPECT_TRUE(Picture::ShowsDetail(shot, nameRect, 3)) << "the file name line is drawn";
    const QRect hide = Picture::RectIn(m_info->Button(CDlgFileLocalUpInfo::IdHide), m_info)
                           .translated(infoRect.topLeft());
    EXPECT_TRUE(Picture::ShowsDetail(shot, hide, 3)) << "the hide button";

    // Cancel answered Cancel: the upload goes on.
    m_answer = IDCANCEL;
    m_info->Button(CDlgFileLocalUpInfo::IdCancelUpload)->click();
    EXPECT_EQ(m_boxes, QStringList{GetLangString(1498)});
    EXPECT_TRUE(m_info->isVisible());
    EXPECT_EQ(m_frame->UploadMode(), 1);
    m_answer = IDOK;

    // The store converts it; the question to share it comes, and OK shares it with its pages.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_boxes.contains(GetLangString(3367)); }, 60000))
        << m_boxes.join('|').toStdString();
    EXPECT_EQ(m_boxes, (QStringList{GetLangString(1498), GetLangString(3367)}));
    const FileStoreItem stored = Stored(QStringLiteral("minutes.txt"));
    EXPECT_EQ(stored.owner, m_frame->GetSelfMediaBase());
    EXPECT_GE(stored.pageCount, 2);
    EXPECT_TRUE(LocalUploadOver());
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        CDlgDocPageTab *tabs = m_frame->GetDocPageTab();
        return tabs && !tabs->UsedViews().empty();
    }, 60000)) << m_boxes.join('|').toStdString();
    CDlgDocTool *tool = m_room->GetFramePanel()->Tool();
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return tool->CountText() == QStringLiteral("/ %1").arg(stored.pageCount); }, 30000))
        << tool->CountText().toStdString();
    EXPECT_EQ(m_frame->m_nDocOpenState, 4);
}

TEST_F(LocalShareRoomTest, ADocumentTheStoreCannotConvertIsRefusedWithAMessage)
{
    if (m_frame->QueryLocalConverters().word)
        GTEST_SKIP() << "this computer converts office documents itself";
    Share(QStringLiteral("report.docx"), QByteArray("PK\x03\x04 a word document"));
    EXPECT_TRUE(m_info->isVisible());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_boxes.isEmpty(); }, 60000));
    EXPECT_EQ(m_boxes, QStringList{GetLangString(11000)});
    EXPECT_TRUE(TestSupport::WaitFor([&] { return LocalUploadOver(); }, 30000));
    EXPECT_FALSE(m_files->IsProgressShown());
    // The file itself is in the store, without pages.
    EXPECT_EQ(Stored(QStringLiteral("report.docx")).pageCount, 0);
    EXPECT_TRUE(m_frame->GetDocPageTab()->UsedViews().empty());
}

TEST_F(LocalShareRoomTest, AnUploadWindowTheUserHidWaitsHiddenForTheQuestion)
{
    // Every time the window shows after the user hid it.
    int shows = 0;
    struct ShowCounter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::Show;
            return false;
        }
    } counter;
    counter.count = &shows;
    m_answer = IDCANCEL; // not shared in the end
    Share(QStringLiteral("agenda.txt"), "1. Budget\n2. Plans\n");
    ASSERT_TRUE(m_info->isVisible());
    m_info->Button(CDlgFileLocalUpInfo::IdHide)->click();
    EXPECT_FALSE(m_info->isVisible());
    EXPECT_TRUE(m_info->IsHiddenByUser());
    m_info->installEventFilter(&counter);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_boxes.contains(GetLangString(3367)); }, 60000))
        << m_boxes.join('|').toStdString();
    m_info->removeEventFilter(&counter);
    EXPECT_EQ(shows, 0) << "the progress of the conversion showed the window again";
    EXPECT_TRUE(LocalUploadOver());
    // Not shared: no document view.
    TestSupport::WaitFor([] { return false; }, 300);
    EXPECT_TRUE(m_frame->GetDocPageTab()->UsedViews().empty());
}
