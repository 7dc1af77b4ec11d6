#include "support/FakeModules.h"

#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/ConfigManger.h"
#include "media/XMediaManager.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A bare controller (no libraries) and a start-up window over a fake data server, both the
// process-wide ones.
class XMainFrameMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();
        m_frame = std::make_unique<XMainFrame>(nullptr, nullptr);
        g_pdlgMain = m_frame.get();
        m_startup = std::make_unique<CDlgStartup>(std::make_unique<CJoinConfHander>(
            ModuleObject<IDsManager>(&m_ds, nullptr), false));
        g_pDlgStartup = m_startup.get();
    }
    void TearDown() override
    {
        m_startup.reset();
        g_pDlgStartup = nullptr;
        g_pdlgMain = nullptr;
        m_frame.reset();
    }

    FakeDsManager m_ds;
    std::unique_ptr<XMainFrame> m_frame;
    std::unique_ptr<CDlgStartup> m_startup;
};

TEST_F(XMainFrameMarksTest, RemovalByTheServerIsRecordedForTheInvitationsAndMarked)
{
    const int64_t before = QDateTime::currentSecsSinceEpoch();
    m_frame->Conference().Events().OnCloseDialog(77, 0);
    const int64_t after = QDateTime::currentSecsSinceEpoch();

    EXPECT_EQ(m_frame->m_bkill, 1);
    // The room closes without asking the removed user whether he wants to leave.
    EXPECT_EQ(m_frame->GetExitFlag(), 1);
    const auto &removals = m_startup->GetJoinHandler()->Removals();
    ASSERT_EQ(removals.count(77u), 1u);
    EXPECT_GE(removals.at(77), before);
    EXPECT_LE(removals.at(77), after);
    EXPECT_TRUE(m_frame->Conference().State().removalFlag1);

    // A new log-in clears the marks; the wait before re-entering stays with the handler.
    m_frame->ClearLoginMarks();
    EXPECT_EQ(m_frame->m_bkill, 0);
    EXPECT_FALSE(m_frame->Conference().State().removalFlag1);
    EXPECT_FALSE(m_frame->Conference().State().removalFlag2);
    EXPECT_EQ(removals.count(77u), 1u);
}

TEST_F(XMainFrameMarksTest, RemovalWithoutAStartUpWindowStillMarksTheUser)
{
    g_pDlgStartup = nullptr;
    m_frame->RecordRemoval(78);
    EXPECT_EQ(m_frame->m_bkill, 1);
    EXPECT_TRUE(m_startup->GetJoinHandler()->Removals().empty());
}

TEST_F(XMainFrameMarksTest, RepeatedLogInFromTheImBridgeSetsTheMark)
{
    // Called as the bridge's post is dispatched: running the event loop here could run what
    // earlier tests left queued for the start-up window.
    m_startup->OnRepeatLogin(0, 0);
    EXPECT_EQ(m_frame->m_bRepeatLogin, 1);
}

TEST_F(XMainFrameMarksTest, CapturesAreRebuiltOnceWhileMediaRuns)
{
    XMediaManager media;
    m_frame->SetMediaManager(&media);
    EXPECT_EQ(m_frame->m_bMediaActive, 0u);
    m_frame->InitMedia();
    ASSERT_EQ(m_frame->m_bMediaActive, 1u);
    IMediaChannel *first = media.Channel(0);
    ASSERT_NE(first, nullptr);

    m_frame->ReleaseCaptures();
    EXPECT_EQ(media.Channel(0), nullptr);
    m_frame->RecreateCaptures();
    EXPECT_NE(media.Channel(0), nullptr);
    EXPECT_EQ(m_frame->m_bMediaActive, 0u);

    // A second change leaves the captures as they are.
    m_frame->ReleaseCaptures();
    EXPECT_NE(media.Channel(0), nullptr);
    m_frame->RecreateCaptures();

    // The media manager's exit clears the mark too.
    m_frame->InitMedia();
    ASSERT_EQ(m_frame->m_bMediaActive, 1u);
    media.Exit();
    EXPECT_EQ(m_frame->m_bMediaActive, 0u);
    m_frame->SetMediaManager(nullptr);
}

} // namespace
