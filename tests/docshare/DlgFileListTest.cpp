#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/FileListTree.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/SkinScrollBar.h"

#include "../support/FakeDocShareSub.h"
#include "../support/FakeFileStoreHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The window with its timers driven by the test, one tick at a time.
class TickedFileList : public CDlgFileList
{
public:
    using CDlgFileList::CDlgFileList;
    using CDlgFileList::OnTimer;
};

const char *const kRoot = "0000000000000000";
const char *const kFileA = "a000000000000003";

class DlgFileListTest : public ::testing::Test
{
protected:
    // The texts, before the windows read them.
    const bool m_bTexts = (CConfigManger::Instance().LoadLanguage(), true);
    FakeFileStoreHost host;
    FakeDocShareSub store;
    TickedFileList files{nullptr};
    CDlgFileLocalUpInfo upInfo{nullptr};
    QTemporaryDir pictures;

    void SetUp() override
    {
        files.SetHost(&host);
        files.SetFileSource(&store, 10001);
        files.SetLocalUpInfo(&upInfo);
        upInfo.SetHost(&host);
        upInfo.SetFileList(&files);
        files.Tree()->SetPictureFolder(pictures.path() + "/");
        files.show();
    }
    void Push(std::uint32_t kind, std::uint32_t status = 0, const QString &text = {})
    {
        auto n = std::make_shared<FileListNotify>();
        n->kind = kind;
        n->status = status;
        n->text = text;
        files.PushNotify(n, kind == 7);
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A file of the store, clicked so that its preview starts.
    void ClickFile(std::uint16_t pages)
    {
        const std::u16string id = QString(kFileA).toStdU16String();
        const std::u16string root = QString(kRoot).toStdU16String();
        files.Tree()->OnFileListResult1(id.c_str(), 0, FileStore::File, root.c_str(), 0, pages,
                                        0, 0, u"deck.pdf", nullptr, host.selfId);
        Settle();
        QTreeWidgetItem *item = files.Tree()->FindItem(kFileA);
        ASSERT_NE(item, nullptr);
        files.Tree()->OnClick(QPoint(Scaled(100), files.Tree()->visualItemRect(item).center().y()));
    }
    int PictureRequests() const { return store.calls.filter(QString("Open %1 1").arg(kFileA)).size(); }
};

} // namespace

TEST_F(DlgFileListTest, NoticesComeOnePerTickWithKindSevenFirst)
{
    EXPECT_TRUE(files.IsTimerRunning(CDlgFileList::TimerQueue));
    files.PrepareUpload("/tmp/a-very-long-document-name-for-the-line.pdf", false, false);
    Push(0, 0, "0%");
    Push(1, 0, "40%");
    Push(1, 0, "80%");
    Push(7, 0, "refused by the store");
    EXPECT_EQ(files.QueuedNotices(), 4u);
    // First tick: the notice to read.
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_EQ(host.Messages(), QStringList{"refused by the store"});
    EXPECT_FALSE(files.IsProgressShown());
    // Then the progress, in order, one per tick.
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(files.IsProgressShown());
    EXPECT_EQ(files.ProgressText(), QString("a-very-long-docume...:  0%"));
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(files.ProgressText().endsWith("40%"));
    EXPECT_EQ(files.QueuedNotices(), 1u);
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(files.ProgressText().endsWith("80%"));
    // The end of the upload hides the line and drops late progress, but not the store's
    // conversion of the file that came right behind it.
    Push(2);
    Push(1, 0, "late");
    Push(8, 2, "1 / 2");
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_FALSE(files.IsProgressShown());
    EXPECT_EQ(files.QueuedNotices(), 1u);
    EXPECT_EQ(files.Tree()->UploadPlaceholder(), nullptr);
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(files.IsProgressShown());
    EXPECT_TRUE(files.ProgressText().endsWith("1 / 2"));
}

// The store's notices come as the controller posts them; the queue does not tick meanwhile, so
// each end is seen before the progress queued ahead of it has had its turn.
TEST_F(DlgFileListTest, ATransferEndsWhenItsEndComesNotAtItsTurnInTheQueue)
{
    files.KillTimer(CDlgFileList::TimerQueue);
    const auto post = [&](std::uint32_t kind, std::uint32_t status = 0,
                          const QString &text = QStringLiteral("deck.pdf")) {
        FileListNotify n;
        n.kind = kind;
        n.status = status;
        n.text = text;
        ::PostMessage(files.GetSafeHwnd(), CDlgFileList::WM_FILELIST_NOTIFY, kind == 7 ? 1 : 0,
                      0, MakeMessageData(std::move(n)));
    };
    const struct { std::uint32_t kind, status; bool ends; } cases[] = {
        {2, 0, true},  // done
        {3, 0, true},  // cancelled by the store
        {4, 0, true},  // failed (a refusal of the store comes before it)
        {3, 1, false}, // only asks whether to cancel
    };
    for (const auto &c : cases) {
        files.HideDialog();
        // The question's OK stops the upload: that upload's own end comes later.
        host.answer = IDCANCEL;
        host.calls.clear();
        ASSERT_TRUE(files.PrepareUpload("/tmp/deck.pdf", false, true));
        post(0);
        post(1);
        if (c.kind == 4)
            post(7, 0, QStringLiteral("refused"));
        post(c.kind, c.status);
        Settle();
        EXPECT_EQ(files.IsTransferRunning(), !c.ends) << c.kind << "/" << c.status;
        EXPECT_EQ(files.Tree()->UploadPlaceholder() == nullptr, c.ends) << c.kind;
        if (c.ends) {
            EXPECT_EQ(files.QueuedNotices(), 0u) << "late progress goes";
        }
        if (c.kind == 4) {
            EXPECT_EQ(host.Messages(), (QStringList{QStringLiteral("refused"),
                                                    GetLangString(3310) + " \r\ndeck.pdf "}))
                << "the reason, then the failure";
        }
    }

    // The user replaces an upload: the stopped upload's end, still to come, leaves the
    // next upload and its row alone.
    post(2); // the upload of the last case runs on to its end
    Settle();
    ASSERT_FALSE(files.IsTransferRunning());
    host.answer = IDOK;
    ASSERT_TRUE(files.PrepareUpload("/tmp/first.pdf", false, true));
    files.StopTransfer();
    ASSERT_TRUE(files.PrepareUpload("/tmp/second.pdf", false, true));
    post(0);
    post(3, 0);
    Settle();
    EXPECT_TRUE(files.IsTransferRunning());
    EXPECT_NE(files.Tree()->UploadPlaceholder(), nullptr);
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(files.IsProgressShown()) << "the second upload's progress is kept";
    post(2);
    Settle();
    EXPECT_FALSE(files.IsTransferRunning());
    EXPECT_EQ(files.Tree()->UploadPlaceholder(), nullptr);
    EXPECT_FALSE(files.IsProgressShown());
}

TEST_F(DlgFileListTest, TenNoticesTakeTenTicks)
{
    for (int i = 0; i < 10; ++i)
        Push(1, 0, QString::number(i));
    for (int tick = 1; tick <= 10; ++tick) {
        files.OnTimer(CDlgFileList::TimerQueue);
        EXPECT_EQ(files.QueuedNotices(), std::size_t(10 - tick));
    }
    EXPECT_TRUE(files.ProgressText().endsWith("9"));
}

TEST_F(DlgFileListTest, ConversionNoticesByStatus)
{
    const struct { std::uint32_t status; bool progress; QString message; } cases[] = {
        {0, true, {}},
        {3, true, {}},
        {4, false, {}},
        {6, false, GetLangString(3361)},
        {8, false, {}},
        {9, false, {}}, // an upload of the file list's own: it is kept as it is
        {5, false, GetLangString(3310)},
        {12, false, GetLangString(3310)},
    };
    for (const auto &c : cases) {
        files.HideDialog();
        host.calls.clear();
        Push(8, c.status, "rendering");
        files.OnTimer(CDlgFileList::TimerQueue);
        EXPECT_EQ(files.IsProgressShown(), c.progress) << c.status;
        EXPECT_EQ(host.Messages().value(0), c.message) << c.status;
    }
}

TEST_F(DlgFileListTest, EveryFailedUploadIsRetriedThroughTheStoresConversion)
{
    host.serverConversion = true;
    const auto upload = [&](const QString &path) {
        files.PrepareUpload(path, true, false);
        Push(4, 0, "refused");
        files.OnTimer(CDlgFileList::TimerQueue);
    };
    upload("/tmp/first.doc");
    EXPECT_EQ(host.calls.filter("Convert"), QStringList{"Convert /tmp/first.doc"});
    EXPECT_TRUE(files.IsServerConvertRequested());
    // The conversion ends: the next failed upload is retried as well.
    Push(8, 4, "done");
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_FALSE(files.IsServerConvertRequested());
    upload("/tmp/second.doc");
    EXPECT_EQ(host.calls.filter("Convert").size(), 2);
    // The retry fails in its turn: the user is told, and a third upload is retried again.
    host.calls.clear();
    Push(4, 0, "refused again");
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(host.calls.filter("Convert").isEmpty());
    EXPECT_TRUE(host.Messages().value(0).startsWith(GetLangString(3310)));
    upload("/tmp/third.doc");
    EXPECT_EQ(host.calls.filter("Convert"), QStringList{"Convert /tmp/third.doc"});
}

TEST_F(DlgFileListTest, TheCancelQuestionIsAskedOnce)
{
    host.answer = IDCANCEL;
    for (int i = 0; i < 3; ++i) {
        Push(10);
        files.OnTimer(CDlgFileList::TimerQueue);
    }
    EXPECT_EQ(host.Messages(), QStringList{GetLangString(3295)});
}

TEST_F(DlgFileListTest, PageCounterFormatsAndKeepsItsRange)
{
    ClickFile(999);
    EXPECT_EQ(files.PageCountText(), QString("/ 999"));
    files.SetPageCounter(1, 1000, false);
    EXPECT_EQ(files.PageCountText(), QString("/1000"));
    files.SetPageCounter(4, 5, true);
    EXPECT_EQ(files.CurrentPage(), 4);
    for (const char *typed : {"0", "6", "x"}) {
        files.PageEdit()->setText(typed);
        files.OnPageEdited();
        EXPECT_EQ(files.PageEdit()->text(), QString("4")) << typed;
        EXPECT_EQ(files.CurrentPage(), 4);
    }
    files.OnNextPage();
    EXPECT_EQ(files.CurrentPage(), 5);
    files.OnNextPage();
    EXPECT_EQ(files.CurrentPage(), 5);
    files.PageEdit()->setText("2");
    files.OnPageEdited();
    EXPECT_EQ(files.CurrentPage(), 2);
}

TEST_F(DlgFileListTest, APictureIsLookedForTwentyTimesThenNoMore)
{
    ClickFile(3);
    EXPECT_EQ(PictureRequests(), 1);
    EXPECT_TRUE(files.IsTimerRunning(CDlgFileList::TimerPicture));
    for (int tick = 1; tick <= 20; ++tick) {
        files.OnTimer(CDlgFileList::TimerPicture);
        EXPECT_TRUE(files.IsTimerRunning(CDlgFileList::TimerPicture)) << tick;
    }
    files.OnTimer(CDlgFileList::TimerPicture);
    EXPECT_FALSE(files.IsTimerRunning(CDlgFileList::TimerPicture));
    // Asked for once; the retries only look.
    EXPECT_EQ(PictureRequests(), 1);
    EXPECT_FALSE(files.HasPreview());
}

TEST_F(DlgFileListTest, APictureThatArrivesShowsAtTheNextLook)
{
    ClickFile(3);
    for (int tick = 1; tick <= 3; ++tick)
        files.OnTimer(CDlgFileList::TimerPicture);
    QImage page(60, 80, QImage::Format_RGB32);
    page.fill(Qt::blue);
    ASSERT_TRUE(page.save(pictures.path() + QString("/%1_1.png").arg(kFileA)));
    files.OnTimer(CDlgFileList::TimerPicture);
    EXPECT_TRUE(files.HasPreview());
    EXPECT_FALSE(files.IsTimerRunning(CDlgFileList::TimerPicture));
    EXPECT_EQ(files.PictureRetries(), 0);
}

TEST_F(DlgFileListTest, ShareQuestionWaitsForTheListingAndPresenting)
{
    host.uploadMode = 1;
    const std::u16string id = QString(kFileA).toStdU16String();
    const std::u16string root = QString(kRoot).toStdU16String();
    files.Tree()->OnFileListResult1(id.c_str(), 0, FileStore::File, root.c_str(), 1, 4, 0, 0,
                                    u"deck.pdf", nullptr, host.selfId);
    Settle();
    Push(8, 4, "done");
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(files.IsTimerRunning(CDlgFileList::TimerShareQuestion));
    files.OnTimer(CDlgFileList::TimerShareQuestion);
    EXPECT_TRUE(host.Messages().isEmpty()); // the listing has not shown it yet
    // The test fires the timer itself: while events are processed the room is out of the mode
    // that asks, so that the window's own timer (150 ms, which a loaded machine lets expire
    // meanwhile) finds nothing to do.
    host.confMode2 = false;
    files.Tree()->OnFileListResult5(nullptr, 0);
    Settle();
    // An empty store never holds it; a listing with the document does.
    host.confMode2 = true;
    files.OnTimer(CDlgFileList::TimerShareQuestion);
    EXPECT_TRUE(host.Messages().isEmpty());
    host.confMode2 = false;
    FileStore::ListingHead head{};
    std::memcpy(head.id, kFileA, 16);
    std::memcpy(head.parentId, kRoot, 16);
    head.type = FileStore::File;
    head.pageCount = 4;
    const QByteArray block(reinterpret_cast<const char *>(&head), sizeof head);
    files.Tree()->OnFileListResult5(reinterpret_cast<const std::uint8_t *>(block.constData()),
                                    std::uint32_t(block.size()));
    Settle();
    files.OnTimer(CDlgFileList::TimerShareQuestion);
    EXPECT_TRUE(host.Messages().isEmpty());
    host.confMode2 = true;
    files.OnTimer(CDlgFileList::TimerShareQuestion);
    EXPECT_EQ(host.Messages(), QStringList{GetLangString(3367)});
    // Its buttons say what they do.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Ask %1|%2|%3|%4")
                                        .arg(GetLangString(3079), GetLangString(3367),
                                             GetLangString(7), GetLangString(3370))));
    EXPECT_FALSE(files.IsTimerRunning(CDlgFileList::TimerShareQuestion));
    EXPECT_EQ(store.calls.last(), QString("Open %1 0").arg(kFileA));
}

TEST_F(DlgFileListTest, LocalUploadWindowFollowsTheUserAndTheUpload)
{
    host.uploadMode = 1;
    upInfo.ShowCentered();
    upInfo.OnHideByUser();
    // Progress of the same upload does not bring it back.
    Push(8, 1, "page 1 / 4");
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_FALSE(upInfo.isVisible());
    EXPECT_EQ(upInfo.FileName(), QString("page 1 / 4"));
    // Shown again, the next progress shows its cancel button.
    files.HideDialog();
    upInfo.ShowCentered();
    Push(8, 2, "page 2 / 4");
    files.OnTimer(CDlgFileList::TimerQueue);
    EXPECT_TRUE(upInfo.isVisible());
    EXPECT_TRUE(upInfo.IsProgressShown());
    // Cancel answered Cancel: the upload runs on.
    host.answer = IDCANCEL;
    upInfo.OnCancelUpload();
    EXPECT_TRUE(upInfo.isVisible());
    EXPECT_FALSE(host.calls.contains("StopStore"));
    EXPECT_EQ(host.uploadMode, 1);
    // Answered OK: stopped, the progress emptied, the window hidden.
    host.answer = IDOK;
    upInfo.OnCancelUpload();
    EXPECT_TRUE(host.calls.contains("StopStore"));
    EXPECT_FALSE(upInfo.isVisible());
    EXPECT_FALSE(files.IsProgressShown());
    EXPECT_EQ(host.uploadMode, 0);
}

// A local upload for sharing ends with its conversion, or with the failure of the upload or of
// the conversion: the upload window goes and the upload mode is 0 again; progress keeps it.
TEST_F(DlgFileListTest, ALocalUploadEndsWithItsConversionOrItsFailure)
{
    const struct { std::uint32_t kind, status; QString message; bool over; } cases[] = {
        {8, 2, {}, false},
        {2, 0, {}, false}, // uploaded: the conversion follows
        {8, 4, {}, true},
        {8, 6, GetLangString(3361), true},
        {8, 8, {}, true},
        {8, 9, GetLangString(11000), true},
        {8, 5, GetLangString(3310), true},
        {4, 0, GetLangString(3310) + " \r\nbroken ", true},
    };
    for (const auto &c : cases) {
        host.uploadMode = 1;
        host.calls.clear();
        upInfo.ShowCentered();
        Push(c.kind, c.status, "broken");
        files.OnTimer(CDlgFileList::TimerQueue);
        EXPECT_EQ(host.Messages().value(0), c.message) << c.kind << "/" << c.status;
        EXPECT_EQ(host.uploadMode, c.over ? 0 : 1) << c.kind << "/" << c.status;
        if (c.over) {
            EXPECT_FALSE(upInfo.isVisible()) << c.kind << "/" << c.status;
        }
        files.KillTimer(CDlgFileList::TimerShareQuestion);
    }
    // The tree's cancel (the file list's button, the question of kind 10) ends it too.
    host.uploadMode = 1;
    host.answer = IDOK;
    files.Tree()->ConfirmAction();
    EXPECT_EQ(host.uploadMode, 0);
}

TEST_F(DlgFileListTest, ButtonsAskTheRoom)
{
    files.Button(CDlgFileList::IdUpload)->click();
    EXPECT_EQ(host.calls, QStringList{"OpenLocal"});
    // New folder only for a chair.
    files.UpdateUploadButton();
    EXPECT_TRUE(files.Button(CDlgFileList::IdNewFolder)->isHidden());
    host.confOpen = true;
    files.UpdateUploadButton();
    EXPECT_FALSE(files.Button(CDlgFileList::IdNewFolder)->isHidden());
    files.Button(CDlgFileList::IdNewFolder)->click();
    EXPECT_TRUE(store.calls.last().startsWith(QString("NewFolder %1 ").arg(kRoot)));
    // Open only while presenting; leaving the role closes the shared document.
    host.confMode2 = false;
    files.OnConfStateChanged();
    EXPECT_FALSE(files.Button(CDlgFileList::IdOpen)->isEnabled());
    EXPECT_TRUE(host.calls.contains("CloseShared"));
    files.Button(CDlgFileList::IdClose)->click();
    EXPECT_FALSE(files.isVisible());
}

// A store longer than the tree scrolls with the skinned bar, not the tree's own.
TEST_F(DlgFileListTest, ALongListScrollsWithTheSkinnedBar)
{
    const auto shownBar = [&] {
        for (QWidget *child : files.findChildren<QWidget *>()) {
            auto *bar = dynamic_cast<CSkinScrollBar *>(child);
            if (bar && bar->IsVertical() && bar->isVisible())
                return bar;
        }
        return static_cast<CSkinScrollBar *>(nullptr);
    };
    EXPECT_EQ(shownBar(), nullptr) << "nothing to scroll yet";
    const std::u16string root = QString(kRoot).toStdU16String();
    for (int i = 0; i < 40; ++i) {
        const std::u16string id = QString("b%1").arg(i, 15, 10, QChar('0')).toStdU16String();
        const std::u16string name = QString("file %1.pdf").arg(i).toStdU16String();
        files.Tree()->OnFileListResult1(id.c_str(), 0, FileStore::File, root.c_str(), 0, 1, 0, 0,
                                        name.c_str(), nullptr, host.selfId);
    }
    Settle();
    // The tree's own bar is clipped out of sight by the frame round it.
    QScrollBar *own = files.Tree()->verticalScrollBar();
    QWidget *clip = files.Tree()->parentWidget();
    EXPECT_FALSE(clip->rect().intersects(QRect(own->mapTo(clip, QPoint(0, 0)), own->size())));
    CSkinScrollBar *bar = shownBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->height(), files.Tree()->height() / 2);
}
