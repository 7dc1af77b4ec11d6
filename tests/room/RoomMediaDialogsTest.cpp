// The room's media dialogs as the controller and the room reach them: the audio/video test from
// its room command, a participant's device block and the video menu's device settings.
#include "app/CoreGlobals.h"
#include "common/TestSupport.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "media/DeviceNameList.h"
#include "media/DlgDevice.h"
#include "media/DlgTestAVideo.h"
#include "room/DlgStatusBar.h"
#include "room/QVClientDlg.h"
#include "video/LayoutHost.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class RoomMediaDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        g_pdlgMain = &m_frame;
        ASSERT_TRUE(m_frame.OpenRoom(10001, QStringLiteral("Open")));
        m_room = m_frame.GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
    }
    void TearDown() override
    {
        m_frame.CloseRoom(false);
        g_pdlgMain = nullptr;
    }

    XMainFrame m_frame;
    CQVClientDlg *m_room = nullptr;
};

} // namespace

TEST_F(RoomMediaDialogsTest, TheTestDialogOpensFromTheStatusBarButton)
{
    CDlgTestAVideo *test = m_room->GetTestDialog();
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(test->isVisible());
    const QList<QAbstractButton *> buttons =
        m_room->GetStatusBar()->findChildren<QAbstractButton *>();
    ASSERT_NE(GetLangString(2647), QStringLiteral("Not found"));
    QAbstractButton *avTest = nullptr;
    for (QAbstractButton *b : buttons) {
        if (b->text() == GetLangString(2647))
            avTest = b;
    }
    ASSERT_NE(avTest, nullptr);
    avTest->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return test->isVisible(); }));
    EXPECT_EQ(test->GetPage(), CDlgTestAVideo::PageAudio);
}

TEST_F(RoomMediaDialogsTest, AParticipantsBlockReachesTheDeviceDialog)
{
    ST_DEVICE_PARAM_BLOCK block{};
    CDeviceNameList cameras(block.cameraNames, sizeof block.cameraNames);
    cameras.Append("Their camera");
    block.param.VideoCount = 1;

    // The video menu's device settings of a participant's source ask him for his block.
    ILayoutHost *host = m_frame.GetLayoutHost();
    ASSERT_NE(host, nullptr);
    host->ShowDeviceSettings(1008 + 1);
    CDlgDevice *device = m_room->GetDeviceDialog();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isVisible());
    EXPECT_TRUE(device->IsRemote());
    EXPECT_EQ(device->GetTargetId(), 1008);

    // A short block is refused; the whole block fills the dialog.
    m_frame.DeliverDeviceParams(reinterpret_cast<const uint8_t *>(&block), 4000);
    EXPECT_TRUE(device->ReadControls().cameras.isEmpty());
    m_frame.DeliverDeviceParams(reinterpret_cast<const uint8_t *>(&block), sizeof block);
    EXPECT_EQ(device->ReadControls().cameras, (QStringList{"Their camera"}));
    EXPECT_TRUE(device->GetDlgItem(CDlgDevice::IdOk)->isEnabled());
}

// Leaving full screen (Escape, the full-screen bar) hides the device dialog shown over it.
TEST_F(RoomMediaDialogsTest, LeavingFullScreenHidesTheDeviceDialog)
{
    m_frame.GetLayoutHost()->ShowDeviceSettings(1008 + 1);
    CDlgDevice *device = m_room->GetDeviceDialog();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->isVisible());
    m_room->ExitFullScreen();
    EXPECT_FALSE(device->isVisible());
}

TEST_F(RoomMediaDialogsTest, TheDialogsGoWithTheRoom)
{
    ASSERT_NE(m_room->GetDeviceDialog(), nullptr);
    m_frame.CloseRoom(false);
    // Without a room a block is dropped.
    ST_DEVICE_PARAM_BLOCK block{};
    m_frame.DeliverDeviceParams(reinterpret_cast<const uint8_t *>(&block), sizeof block);
    EXPECT_EQ(m_frame.GetRoomWindow(), nullptr);
}
