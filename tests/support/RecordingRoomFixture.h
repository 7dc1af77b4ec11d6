#pragma once

#include "support/LoopbackRoomFixture.h"

#include "foundation/AppSettings.h"
#include "room/QVClientDlg.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"

#include <QTemporaryDir>

namespace {

// The room on the loopback service, shown, with its snapshots and recordings going to folders of
// the test's own (each test file its own copy, as the fixture it derives from).
class RecordingRoomTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedPhotos = g_AppInfo.strPhotoPath;
        m_savedRecordings = g_AppInfo.strRecordPath;
        g_AppInfo.strPhotoPath = m_dir.filePath(QStringLiteral("Photos"));
        g_AppInfo.strRecordPath = m_dir.filePath(QStringLiteral("Recordings"));
        XMainFrameRoomTest::SetUp();
        m_room->resize(1200, 800);
        m_room->show();
    }
    void TearDown() override
    {
        XMainFrameRoomTest::TearDown();
        g_AppInfo.strPhotoPath = m_savedPhotos;
        g_AppInfo.strRecordPath = m_savedRecordings;
    }

    // The text of the room's tip pop-up, empty when none shows.
    QString TipText() const
    {
        const CMsgTipsDlg *tip = m_room->GetTipsOwner().GetTip();
        return tip ? tip->GetText() : QString();
    }

    QTemporaryDir m_dir;
    QString m_savedPhotos;
    QString m_savedRecordings;
};

} // namespace
