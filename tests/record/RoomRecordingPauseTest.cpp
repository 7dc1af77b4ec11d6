// A local recording in a room on the loopback service with the real controller, paused and
// resumed as a connection drop and the reconnect do it: the room's window goes on answering
// while the paused slice is still being finished, the next slice starts at once, and the
// room's close waits for the last slice.
#include "support/RecordingRoomFixture.h"

#include "HeldMuxer.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "record/RecordController.h"
#include "record/RecordFileNames.h"
#include "room/DlgStatusBar.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

namespace {

class RoomRecordingPauseTest : public RecordingRoomTest
{
protected:
    // Outlives the room, which the tear-down closes.
    HeldMuxer m_muxer;
};

} // namespace

TEST_F(RoomRecordingPauseTest, PauseAndResumeLeaveTheWindowFreeAndTheCloseWaitsForTheLastSlice)
{
    // The scenario's opening joins and their tips are over: no welcome replaces the recording's
    // tip.
    ASSERT_TRUE(WaitOpeningOver());
    QStringList boxes;
    m_room->SetMessageBox([&](const QString &, const QString &text, unsigned, unsigned, QWidget *,
                              bool) {
        boxes << text;
        return IDOK;
    });
    HeldMuxer &muxer = m_muxer;
    XRecordController *recorder = nullptr;
    m_room->SetRecordSetup([&](XRecordController &r) {
        recorder = &r;
        r.SetFreeBytes([](const QString &) { return qint64(8000) * 1024 * 1024; });
        r.SetMuxLauncher(muxer.Launcher());
    });
    CDlgStatusBar *bar = m_room->GetStatusBar();
    bar->StartLocalRecord();
    ASSERT_TRUE(m_room->IsLocalRecording());
    ASSERT_NE(recorder, nullptr);
    const QString first = recorder->CurrentFileName();
    // The slice holds pictures before the drop: a loaded machine grabs the first ones late.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return recorder->SliceFramesEncoded() >= 3; }, 20000));

    // The drop pauses the recording, the reconnect resumes it in a new slice; the muxer still
    // holds the first slice.
    bar->PauseRecord();
    EXPECT_FALSE(m_room->IsLocalRecording());
    bar->ResumeRecord();
    ASSERT_TRUE(m_room->IsLocalRecording());
    const QString second = recorder->CurrentFileName();
    EXPECT_NE(second, first);
    EXPECT_TRUE(bar->IsRecordPanelShown());

    bool answered = false;
    int finishedWhenAnswered = -1;
    QMetaObject::invokeMethod(
        m_room,
        [&] {
            answered = true;
            finishedWhenAnswered = muxer.Returned();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return answered; }, 10000));
    EXPECT_EQ(finishedWhenAnswered, 0) << "the window answered only once the slice was finished";
    ASSERT_TRUE(muxer.WaitHeld(1));
    EXPECT_EQ(muxer.Held(), QStringList{first});

    // Once the first slice is finished, the room tells where it goes.
    muxer.Release();
    const QString saved =
        GetLangString(9499).replace(QStringLiteral("%s"), QDir::toNativeSeparators(first));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return TipText() == saved; }, 20000))
        << qPrintable(TipText()) << " " << qPrintable(boxes.join('|'));

    // The close waits for the second slice, which holds pictures too: it is handed to the
    // muxer before the close ends.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return recorder->SliceFramesEncoded() >= 3; }, 20000));
    std::thread late([&] {
        muxer.WaitHeld(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        muxer.Release();
    });
    m_room->Leave();
    EXPECT_EQ(muxer.Returned(), 2);
    late.join();
    EXPECT_EQ(muxer.Held(), (QStringList{first, second}));
    EXPECT_FALSE(m_room->IsLocalRecording());
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('|'));
    for (const QString &mp4 : {first, second}) {
        EXPECT_TRUE(QFileInfo(RecordFileNames::H264PathFor(mp4)).size() > 0) << qPrintable(mp4);
        EXPECT_TRUE(QFileInfo(RecordFileNames::AacPathFor(mp4)).size() > 0) << qPrintable(mp4);
    }
}
