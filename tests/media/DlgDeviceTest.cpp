// The device settings dialog: own devices through the media manager, a participant's devices
// through the request, answer and set messages.
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/SubCommandCodes.h"
#include "media/DeviceNameList.h"
#include "media/DlgDevice.h"
#include "media/XMediaManager.h"
#include "platform/Paths.h"
#include "support/PictureCheck.h"
#include "support/FakeMediaLibrary.h"
#include "ui/ComboBoxXP.h"
#include "support/FakeMediaDialogHost.h"
#include "support/LookSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using FakeMedia::TheMachine;

namespace {

// Fills one name list of a block; size must be that of the whole region. The result of Append is
// not looked at, so a name that does not fit is silently left out.
void Put(char *region, std::size_t size, const std::vector<QByteArray> &names)
{
    CDeviceNameList list(region, size);
    for (const QByteArray &name : names)
        list.Append(name);
}

// What a participant with one camera answers.
ST_DEVICE_PARAM_BLOCK RemoteBlock()
{
    ST_DEVICE_PARAM_BLOCK b{};
    Put(b.captureNames, sizeof b.captureNames, {"Remote mic"});
    Put(b.playbackNames, sizeof b.playbackNames, {"Remote speaker", "Headset"});
    Put(b.formatNames, sizeof b.formatNames, {"001PCM", "006Speex"});
    Put(b.cameraNames, sizeof b.cameraNames, {"USB camera"});
    Put(b.inputNames[0], sizeof b.inputNames[0], {"Default"});
    Put(b.sizeNames[0], sizeof b.sizeNames[0], {"320 X 240", "640 X 480", "1280 X 720"});
    b.param.Player = 1;
    // Player and Formate are positions in the lists above, here "Headset" and "006Speex";
    // FormateID is the number that starts the format's name.
    b.param.Formate = 1;
    b.param.FormateID = 6;
    // The dialog sends these back as 1 whatever arrived, as the test with AEC at 0 shows for one
    // of them. They are 1 here so that OK without an edit finds no difference and sends nothing.
    b.param.AutoVol = b.param.VAD = b.param.AEC = b.param.ANS = b.param.AGC = 1;
    b.param.VideoCount = 1;
    b.param.channels[0].Input = 0;
    // Not a position in the size list: 21 stands for "1280 X 720", the third entry, and the dialog
    // shows it at position 2. In the same way "640 X 480" is 8.
    b.param.channels[0].Size = 21;
    b.param.channels[0].LevelSelect = 1;
    b.param.channels[0].CameBtl = 9600;
    return b;
}

class DlgDeviceTest : public ::testing::Test
{
protected:
    // ShowDlg takes an id with a channel added to it. Both ids are multiples of 8, so channels 0
    // to 7 can be added without reaching the next multiple: 1008 + 2 is still participant 1008.
    static constexpr uint16_t kSelf = 2000;
    static constexpr uint16_t kRemote = 1008;

    void SetUp() override
    {
        FakeMedia::ResetMachine();
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        // Kept before the first change, since g_AppInfo is global and TearDown has to hand it back
        // to the next test as it was.
        m_saved = g_AppInfo;
        g_AppInfo.bVideoCapMode = 0;
        g_AppInfo.nCurCapVideoID = 0;
        g_AppInfo.bUseTCP = 0;
        // Must come after ResetMachine and before the media manager starts, so that it starts with
        // two cameras.
        TheMachine().cameras = 2;
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_media->SetHost(&m_mediaHost);
        ASSERT_EQ(m_media->InitModule(nullptr), 1);
        m_media->StartVideoCapture();
        m_host.media = m_media.get();
        m_dialog = std::make_unique<CDlgDevice>(&m_host);
        m_dialog->SetSelfUserId(kSelf);
    }
    void TearDown() override
    {
        // The dialog goes first because it reaches the media manager through the plain pointer in
        // m_host.
        m_dialog.reset();
        m_media.reset();
        g_AppInfo = m_saved;
    }

    CComboBoxXP *Combo(int id) const
    {
        // The cast is unchecked, so the id must be that of a combo box.
        return static_cast<CComboBoxXP *>(m_dialog->GetDlgItem(id));
    }
    QWidget *Item(int id) const { return m_dialog->GetDlgItem(id); }
    // The answer of the remote participant, as the controller delivers it.
    void Answer(const ST_DEVICE_PARAM_BLOCK &block)
    {
        // The length has to be that of the whole block; any other is ignored, as the test of wrong
        // sizes shows.
        m_dialog->OnHandleRespParam(&block, int(sizeof block));
    }

    AppSettings m_saved;
    QTemporaryDir m_dir;
    FakeMedia::Host m_mediaHost;
    std::unique_ptr<XMediaManager> m_media;
    FakeMediaDialogHost m_host;
    std::unique_ptr<CDlgDevice> m_dialog;
};

} // namespace

TEST_F(DlgDeviceTest, OwnDevicesComeFromTheMediaManager)
{
    // Channel 3 of the own id while only two cameras are in use: channel 0 is shown.
    m_dialog->ShowDlg(kSelf + 3);
    // Own devices need no message: the block is filled at once, nothing is sent, and OK is on
    // without waiting for an answer.
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_FALSE(m_dialog->IsRemote());
    EXPECT_TRUE(m_host.sent.empty());
    EXPECT_EQ(m_dialog->LocalBlock().param.CurChannel, 0);
    const DeviceForm form = m_dialog->ReadControls();
    EXPECT_EQ(form.captures, (QStringList{"Mic A", "Mic B"}));
    EXPECT_EQ(form.formats, (QStringList{"PCM", "AAC"}));
    EXPECT_EQ(form.cameras, (QStringList{"Cam 0", "Cam 1"}));
    EXPECT_EQ(form.camera, 0);
    EXPECT_TRUE(Item(CDlgDevice::IdOk)->isEnabled());

    // Channel 1 is shown as asked.
    m_dialog->ShowDlg(kSelf + 1);
    EXPECT_EQ(m_dialog->ReadControls().camera, 1);
}

TEST_F(DlgDeviceTest, TheShippedVideoLevelsAreOffered)
{
    // A first run copies the shipped ConfigVideo.ini into the data folder; its levels fill the
    // level box up to the conference's bit rate.
    const QString videoIni = CConfigManger::Instance().GetConfigVideoIniPath();
    ASSERT_FALSE(videoIni.isEmpty());
    QDir().mkpath(QFileInfo(videoIni).absolutePath());
    // QFile::copy does not overwrite an existing file, so an old one has to go first. The copy
    // also takes over the permissions of its source, hence the write permission set afterwards.
    QFile::remove(videoIni);
    ASSERT_TRUE(QFile::copy(Paths::ExecutableDir() + QStringLiteral("ConfigVideo.ini"), videoIni));
    QFile::setPermissions(videoIni, QFile::ReadOwner | QFile::WriteOwner);
    struct Case
    {
        int maxBitrate;
        QStringList levels;
    };
    // A level equal to the limit is still offered: 768 keeps "768K" and drops "1024K" and "2048K",
    // while 4096 lies above all five.
    for (const Case &c : {Case{4096, {"300K", "512K", "768K", "1024K", "2048K"}},
                          Case{768, {"300K", "512K", "768K"}}}) {
        SCOPED_TRACE(c.maxBitrate);
        m_host.maxBitrate = c.maxBitrate;
        m_dialog->ShowDlg(kSelf);
        m_dialog->RefreshAll();
        CComboBoxXP *level = Combo(CDlgDevice::IdLevel);
        ASSERT_TRUE(level);
        QStringList shown;
        for (int i = 0; i < level->count(); ++i)
            shown << level->itemText(i);
        EXPECT_EQ(shown, c.levels);
    }
    QFile::remove(videoIni);
}

TEST_F(DlgDeviceTest, OkOnTheOwnDevicesAppliesOnlyAChange)
{
    m_dialog->ShowDlg(kSelf);
    // SetUp cleared bUseTCP, so one click turns the box on and gives OK a change to apply. It goes
    // straight into g_AppInfo, not into a message.
    static_cast<QCheckBox *>(Item(CDlgDevice::IdUseTcp))->click();
    m_dialog->OnCommand(CDlgDevice::IdOk);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(g_AppInfo.bUseTCP, 1);
    EXPECT_TRUE(m_host.sent.empty());
}

TEST_F(DlgDeviceTest, ARemoteUserIsAskedForHisDevices)
{
    m_dialog->ShowDlg(kRemote + 2);
    EXPECT_TRUE(m_dialog->IsRemote());
    EXPECT_EQ(m_dialog->GetTargetId(), kRemote);
    ASSERT_EQ(m_host.sent.size(), 1u);
    // The channel is not part of the target: 1010 was asked for, 1008 is addressed.
    EXPECT_EQ(m_host.sent[0].target, kRemote);
    EXPECT_EQ(m_host.sent[0].code, SUBCOMMAND_GETDEVPARAM);
    EXPECT_TRUE(m_host.sent[0].data.isEmpty());
    // Until the answer the lists are empty and OK is off.
    EXPECT_EQ(Combo(CDlgDevice::IdCapture)->count(), 0);
    EXPECT_EQ(Combo(CDlgDevice::IdCamera)->count(), 0);
    EXPECT_FALSE(Item(CDlgDevice::IdOk)->isEnabled());
    EXPECT_FALSE(Item(CDlgDevice::IdCameraSettings)->isEnabled());
}

TEST_F(DlgDeviceTest, AnAnswerOfTheWrongSizeChangesNothing)
{
    m_dialog->ShowDlg(kRemote);
    const ST_DEVICE_PARAM_BLOCK block = RemoteBlock();
    // A whole block has 4481 bytes. The lengths tried are nothing, the parameters without their
    // name lists (207), and one byte less and one more than the block. The null pointer below
    // comes with the right length, so the pointer alone must stop it.
    for (int length : {0, 207, 4480, 4482}) {
        m_dialog->OnHandleRespParam(&block, length);
        EXPECT_FALSE(Item(CDlgDevice::IdOk)->isEnabled()) << length;
        EXPECT_EQ(Combo(CDlgDevice::IdCapture)->count(), 0) << length;
    }
    m_dialog->OnHandleRespParam(nullptr, 4481);
    EXPECT_FALSE(Item(CDlgDevice::IdOk)->isEnabled());
    const ST_DEVICE_PARAM_BLOCK zero{};
    EXPECT_EQ(std::memcmp(&m_dialog->RemoteBlock(), &zero, sizeof zero), 0);
}

TEST_F(DlgDeviceTest, TheAnswerFillsTheDialog)
{
    m_dialog->ShowDlg(kRemote);
    Answer(RemoteBlock());
    EXPECT_TRUE(Item(CDlgDevice::IdOk)->isEnabled());
    const DeviceForm form = m_dialog->ReadControls();
    EXPECT_EQ(form.captures, (QStringList{"Remote mic"}));
    EXPECT_EQ(form.player, 1);
    EXPECT_EQ(form.format, 1);
    EXPECT_EQ(form.cameras, (QStringList{"USB camera"}));
    EXPECT_EQ(form.size, 2);

    // The remote participant's devices show in their boxes.
    const QImage shot = Picture::Shot(*m_dialog, QStringLiteral("device-dialog-remote.png"));
    for (int id :
         {CDlgDevice::IdCapture, CDlgDevice::IdCamera, CDlgDevice::IdSize, CDlgDevice::IdOk})
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(Item(id), m_dialog.get()), 3)) << id;
}

TEST_F(DlgDeviceTest, OkSendsTheSettablePartOnlyWhenItDiffers)
{
    m_dialog->ShowDlg(kRemote);
    Answer(RemoteBlock());
    m_dialog->OnCommand(CDlgDevice::IdOk);
    EXPECT_EQ(m_host.sent.size(), 1u) << "nothing edited, nothing sent";

    // Showing the dialog again sends a second request, so the sent list holds request, request,
    // set, and the set message is at index 2.
    m_dialog->ShowDlg(kRemote);
    Answer(RemoteBlock());
    static_cast<QCheckBox *>(Item(CDlgDevice::IdHighLost))->click();
    m_dialog->OnCommand(CDlgDevice::IdOk);
    ASSERT_EQ(m_host.sent.size(), 3u);
    const auto &set = m_host.sent[2];
    EXPECT_EQ(set.target, kRemote);
    EXPECT_EQ(set.code, SUBCOMMAND_SETDEVPARAM);
    // The message carries just ST_DEVICE_PARAM, 15 + 8 * 24 = 207 bytes; the name lists stay
    // behind.
    ASSERT_EQ(set.data.size(), 207);
    ST_DEVICE_PARAM param;
    std::memcpy(&param, set.data.constData(), sizeof param);
    EXPECT_EQ(param.HighLost, 1);
    EXPECT_EQ(param.Player, 1);
    // The stored answer stays as it arrived.
    EXPECT_EQ(m_dialog->RemoteBlock().param.HighLost, 0);
}

TEST_F(DlgDeviceTest, OtherFixedValuesAreSentBackUnedited)
{
    ST_DEVICE_PARAM_BLOCK block = RemoteBlock();
    // With AEC at 0 in the answer, OK has something to send although nothing was clicked: the
    // dialog's own value for it is 1. Byte 7 of the message is AEC, by its offset in the header.
    block.param.AEC = 0;
    m_dialog->ShowDlg(kRemote);
    Answer(block);
    m_dialog->OnCommand(CDlgDevice::IdOk);
    ASSERT_EQ(m_host.sent.size(), 2u);
    EXPECT_EQ(m_host.sent[1].code, SUBCOMMAND_SETDEVPARAM);
    EXPECT_EQ(static_cast<uint8_t>(m_host.sent[1].data[7]), 1);
}

TEST_F(DlgDeviceTest, DefaultsShowButSendNothingUntilOk)
{
    m_dialog->ShowDlg(kRemote);
    Answer(RemoteBlock());
    m_dialog->OnCommand(CDlgDevice::IdDefaults);
    // The one message is still the request made by ShowDlg; the defaults change the controls and
    // nothing else until OK.
    EXPECT_EQ(m_host.sent.size(), 1u);
    const DeviceForm form = m_dialog->ReadControls();
    EXPECT_EQ(form.format, 0);   // format index 2 is beyond the list of two: the first entry
    EXPECT_EQ(form.player, 0);
    EXPECT_EQ(form.size, 1);     // "1280 X 720" is offered, so 640 x 480
    EXPECT_EQ(form.input, -1);

    m_dialog->OnCommand(CDlgDevice::IdOk);
    ASSERT_EQ(m_host.sent.size(), 2u);
    ST_DEVICE_PARAM param;
    std::memcpy(&param, m_host.sent[1].data.constData(), sizeof param);
    EXPECT_EQ(param.Player, 0);
    // Positions in the boxes turn back into stored values: size position 1, "640 X 480", is sent
    // as 8, and the input box without a choice (-1) as 255.
    EXPECT_EQ(param.channels[0].Size, 8);
    EXPECT_EQ(param.channels[0].Input, 255);
}

TEST_F(DlgDeviceTest, ChoosingACameraShowsItsChannel)
{
    m_dialog->ShowDlg(kSelf);
    ASSERT_EQ(Combo(CDlgDevice::IdCamera)->count(), 2);
    // Setting the index in code has the same effect as a choice by the user: the block's current
    // channel follows the box.
    Combo(CDlgDevice::IdCamera)->setCurrentIndex(1);
    EXPECT_EQ(m_dialog->LocalBlock().param.CurChannel, 1);
    EXPECT_EQ(m_dialog->ReadControls().camera, 1);
}

TEST_F(DlgDeviceTest, CancelAndCloseHideWithoutApplying)
{
    for (int id : {CDlgDevice::IdCancel, CDlgDevice::IdClose}) {
        m_dialog->ShowDlg(kRemote);
        Answer(RemoteBlock());
        // The click makes a difference that OK would send. After both rounds the sent list must
        // still hold nothing but the requests from ShowDlg.
        static_cast<QCheckBox *>(Item(CDlgDevice::IdHighLost))->click();
        m_dialog->OnCommand(id);
        EXPECT_FALSE(m_dialog->isVisible());
    }
    for (const auto &sent : m_host.sent)
        EXPECT_EQ(sent.code, SUBCOMMAND_GETDEVPARAM);
}

namespace {

// Measures the text itself, because a label's own width does not tell whether its text fits. The
// sum assumes text that starts at the label's left edge, and x() counts from the parent, so label
// and list must share one.
void ExpectNamesBeforeLists(CDlgDevice &dialog)
{
    const std::pair<int, int> rows[] = {
        {CDlgDevice::IdCaptureLabel, CDlgDevice::IdCapture},
        {CDlgDevice::IdFormatLabel, CDlgDevice::IdFormat},
        {CDlgDevice::IdPlayerLabel, CDlgDevice::IdPlayer},
        {CDlgDevice::IdCameraLabel, CDlgDevice::IdCamera},
        {CDlgDevice::IdInputLabel, CDlgDevice::IdInput},
        {CDlgDevice::IdLevelLabel, CDlgDevice::IdLevel},
        {CDlgDevice::IdSizeLabel, CDlgDevice::IdSize},
    };
    for (const auto &[labelId, listId] : rows) {
        const auto *label = static_cast<QLabel *>(dialog.GetDlgItem(labelId));
        SCOPED_TRACE(label->text().toStdString());
        const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(textEnd, dialog.GetDlgItem(listId)->x());
    }
}

} // namespace

// Each row's name shows whole, colon included, left of its list (in English, the longest
// names, at both display scales): none runs under the list.
TEST_F(DlgDeviceTest, TheRowNamesEndBeforeTheirLists)
{
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The look must be set before the dialog is built, which is why the fixture's dialog,
        // built earlier, is not used here. Declared first, it also outlives the dialog in each
        // round.
        const LookSettings look(1, scale);
        CDlgDevice dialog(&m_host);
        dialog.SetSelfUserId(kSelf);
        dialog.ShowDlg(kSelf);
        dialog.RefreshAll();
        ExpectNamesBeforeLists(dialog);
    }
}

TEST_F(DlgDeviceTest, OwnDevicesScreenshot)
{
    m_dialog->ShowDlg(kSelf);
    m_dialog->RefreshAll();
    const QImage shot = Picture::Shot(*m_dialog, QStringLiteral("device-dialog-own.png"));
    for (int id : {CDlgDevice::IdCapture, CDlgDevice::IdFormat, CDlgDevice::IdPlayer,
                   CDlgDevice::IdCamera, CDlgDevice::IdInput, CDlgDevice::IdSize, CDlgDevice::IdOk})
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(Item(id), m_dialog.get()), 3)) << id;
    // The audio rows lie above the video rows.
    EXPECT_LT(Picture::RectIn(Item(CDlgDevice::IdPlayer), m_dialog.get()).bottom(),
              Picture::RectIn(Item(CDlgDevice::IdCamera), m_dialog.get()).top());
}
