// Where a file of the room went, told through the room's tip pop-up, with the real controller
// on the loopback service: a snapshot of a participant's video, and the end of a local
// recording.
#include "support/RecordingRoomFixture.h"

#include "common/TestSupport.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/AppSettings.h"
#include "media/VideoMessages.h"
#include "record/RecordController.h"
#include "room/DlgStatusBar.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"
#include "ui/QvPngButton.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using FileTipsTest = RecordingRoomTest;

} // namespace

TEST_F(FileTipsTest, ASnapshotTellsWhereItIsSaved)
{
    // The scenario's opening joins and their tips are over: no welcome replaces the snapshot's
    // tip (Alice's picture comes before the last of them has joined).
    ASSERT_TRUE(WaitOpeningOver());
    XLayoutManager &layout = m_frame->GetVideo()->Layout();
    CDlgVideo *window = nullptr;
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] {
            const int i = layout.IndexOfMediaId(0, kAlice);
            window = i >= 0 ? layout.GetVideoWnd(i) : nullptr;
            return window && window->GetVideoArrived();
        },
        10000));
    window->OnMenuCommand(IDM_VIDEO_SNAPSHOT);
    const QStringList saved = QDir(g_AppInfo.strPhotoPath).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QString path = QDir(g_AppInfo.strPhotoPath).filePath(saved.front());
    // Tips wait while the room takes in a batch of news (the drain of participants still coming
    // in goes on over several turns of the event loop).
    const QString told = GetLangString(6121).replace(QStringLiteral("%s"), path);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return TipText() == told; }, 10000))
        << qPrintable(TipText());
}

// The tip names the recording's file; a click on it opens the folder in the desktop's file
// manager, and the tip goes.
TEST_F(FileTipsTest, TheEndOfARecordingTellsWhereTheFileGoes)
{
    QStringList opened;
    m_room->SetFolderOpener([&](const QString &folder) {
        opened << folder;
        return true;
    });
    QStringList muxed;
    m_room->SetRecordSetup([&](XRecordController &recorder) {
        recorder.SetFreeBytes([](const QString &) { return qint64(8000) * 1024 * 1024; });
        recorder.SetMuxLauncher([&](const QString &, const QStringList &arguments) {
            muxed << arguments;
            return true;
        });
    });
    QStringList boxes;
    m_room->SetMessageBox([&](const QString &, const QString &text, unsigned, unsigned, QWidget *,
                              bool) {
        boxes << text;
        return IDOK;
    });
    // The scenario's opening joins and their tips are over: no welcome replaces the recording's
    // tip.
    ASSERT_TRUE(WaitOpeningOver());
    // The menu's "record" starts it; the status bar's record panel stops it once it holds
    // pictures (a loaded machine grabs the first ones late).
    m_room->GetStatusBar()->StartLocalRecord();
    ASSERT_TRUE(m_room->IsLocalRecording());
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_room->GetRecordController()->SliceFramesEncoded() >= 3; }, 20000));
    m_room->GetStatusBar()->RecordButton()->click();
    ASSERT_FALSE(m_room->IsLocalRecording());
    // The slice is finished on the recorder's own thread; the tip follows.
    const QString file = m_room->GetRecordController()->CurrentFileName();
    EXPECT_TRUE(file.startsWith(g_AppInfo.strRecordPath)) << qPrintable(file);
    const QString expected =
        GetLangString(9499).replace(QStringLiteral("%s"), QDir::toNativeSeparators(file));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return TipText() == expected; }, 20000))
        << qPrintable(TipText()) << " " << qPrintable(boxes.join('|'));
    CMsgTipsDlg *tip = m_room->GetTipsOwner().GetTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->toolTip().contains(GetLangString(11430))) << qPrintable(tip->toolTip());
    EXPECT_EQ(tip->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(tip, Qt::LeftButton, {}, tip->rect().center());
    EXPECT_EQ(opened, QStringList{QFileInfo(file).absolutePath()});
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !m_room->GetTipsOwner().GetTip(); }, 10000))
        << "the clicked tip slides away";
    // Nothing is finishing any more: the launcher's list can be read.
    m_room->FinishRecordSlices();
    const qsizetype mp4 = muxed.indexOf(QStringLiteral("--mp4"));
    ASSERT_GE(mp4, 0) << qPrintable(muxed.join(u' '));
    EXPECT_EQ(muxed.at(mp4 + 1), file);
}
