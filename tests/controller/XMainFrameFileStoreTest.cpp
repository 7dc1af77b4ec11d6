// The conference file store through the real controller on the loopback service: the file list
// window is connected to the document library's store, and the document layer's notices and
// the store's views reach the room.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/FileListTree.h"
#include "docshare/XDocManager.h"
#include "ui/QvPngButton.h"

#include <QCoreApplication>
#include <QThread>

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

TEST_F(FileStoreRoomTest, AnUploadFromTheFileListLandsInTheStoreAndOpensAsADocument)
{
    CFileListTree *tree = m_files->Tree();
    ASSERT_NE(tree->GetFileSource(), nullptr) << "the room's store";
    // The room's first timer logs in to the document server, which keeps the store.
    ASSERT_EQ(m_frame->LoginDocServer(), 0);
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    m_room->SetFileDialog([&](const QString &, const QString &) { return pdf; });
    m_files->ShowCentered();
    m_files->Button(CDlgFileList::IdUpload)->click();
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

    // Opened from the store, it becomes the room's shared document with its tab.
    tree->OpenFileItem(*CFileListTree::Data(stored()));
    EXPECT_FALSE(m_files->isVisible());
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        CDlgDocPageTab *tabs = m_frame->GetDocPageTab();
        return tabs && !tabs->UsedViews().empty();
    }, 30000));
    EXPECT_EQ(m_frame->m_nDocOpenState, 4);
}
