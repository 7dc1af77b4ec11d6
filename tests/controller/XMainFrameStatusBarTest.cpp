// The room's status bar through the controller on the loopback service with the media stand-in:
// the mute buttons and volume pop-ups reach the stand-in's audio engine, the floor buttons reach
// the conference server, the network tip follows the loopback's network, the sound-effect panel
// plays for the room; screenshots of the bar with a volume pop-up open.
#include "support/LoopbackRoomFixture.h"
#include "support/MediaTestSupport.h"

#include "app/CoreGlobals.h"
#include "chat/DlgChat.h"
#include "chat/DlgChatShow.h"
#include "chat/SoundEffects.h"
#include "common/TestSupport.h"
#include "conference/NetQualityTable.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/IAudioEngine.h"
#include "media/XMediaManager.h"
#include "room/DlgControlBar.h"
#include "room/DlgFullDockX.h"
#include "docshare/DlgFileList.h"
#include "login/DlgSysSet.h"
#include "room/DlgNetTip.h"
#include "room/DlgPopClap.h"
#include "room/DlgPopMore.h"
#include "room/DlgPopSPL.h"
#include "room/DlgPopShare.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/DlgVolumeControl.h"
#include "room/QVClientDlg.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QVBitSlider.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"

#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The loopback controller's fixture (its own media manager, the shipped scenario).
class StatusBarRoomTest : public XMainFrameLoopbackTest
{
protected:
    static void SetUpTestSuite() { CConfigManger::Instance().LoadLanguage(); }

    // Logs in, opens the room and waits until the media connection gave the bar its engine.
    void Enter()
    {
        ASSERT_EQ(LogInToOpenConf(*m_frame, "user", "user123", 0), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        m_room->SetMessageBox([](const QString &, const QString &, unsigned, unsigned, QWidget *,
                                 bool) { return IDOK; });
        m_bar = m_room->GetStatusBar();
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->GetAudioControl() != nullptr; },
                                         10000));
        m_engine = m_bar->GetAudioControl();
        EXPECT_EQ(m_engine, m_media.GetAudioEngine());
    }

    // The room measures the network every 50 ms from now on. The stream server's connection
    // sets the room's own 15 s period: it is awaited first, or it would put that back.
    void MeasureNetworkOften()
    {
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_frame->Conference().State().receiversAdded; }, 30000));
        m_room->SetTimer(CQVClientDlg::TimerNetQuality, 50);
    }

    int32_t Option(uint32_t option) const
    {
        int32_t value = -1;
        m_engine->GetOption(option, &value);
        return value;
    }

    bool Journaled(const QString &line) const
    {
        Service().WaitIdle(0);
        for (const QString &entry : Service().Journal()) {
            if (entry.contains(line))
                return true;
        }
        return false;
    }

    CQVClientDlg *m_room = nullptr;
    CDlgStatusBar *m_bar = nullptr;
    IAudioEngine *m_engine = nullptr;
};

// The mute buttons switch the stand-in's microphone (7) and speaker (8) and say so.
TEST_F(StatusBarRoomTest, MuteButtonsSwitchTheOwnMicrophoneAndSpeaker)
{
    Enter();
    ASSERT_NE(GetLangString(2713), QStringLiteral("Not found"));
    EXPECT_EQ(Option(IAudioEngine::OptionMicMute), 0) << "a conference starts unmuted";
    CQvPngButton *mic = m_bar->Button(CDlgStatusBar::IdMic);
    mic->click();
    EXPECT_EQ(Option(IAudioEngine::OptionMicMute), 1);
    EXPECT_EQ(mic->GetCheck(), 1);
    EXPECT_EQ(mic->text(), GetLangString(2713));
    EXPECT_EQ(Option(IAudioEngine::OptionMicLevel), 0) << "a muted microphone is silent";
    mic->click();
    EXPECT_EQ(Option(IAudioEngine::OptionMicMute), 0);
    EXPECT_EQ(mic->text(), GetLangString(2710));
    m_bar->Button(CDlgStatusBar::IdSpeaker)->click();
    EXPECT_EQ(Option(IAudioEngine::OptionSpeakerMute), 1);
    EXPECT_EQ(m_bar->Button(CDlgStatusBar::IdSpeaker)->text(), GetLangString(2707));
    // The camera button switches the own capture's sending off and on.
    CQvPngButton *camera = m_bar->Button(CDlgStatusBar::IdCamera);
    camera->click();
    EXPECT_EQ(camera->text(), GetLangString(988));
    EXPECT_TRUE(Journaled(QStringLiteral("MediaSetOwnVideoState on=0")));
    camera->click();
    EXPECT_EQ(camera->text(), GetLangString(985));
    EXPECT_TRUE(Journaled(QStringLiteral("MediaSetOwnVideoState on=1")));
    // A new engine hand-over (a reconnection) keeps the mute the user chose and clears one the
    // engine has from elsewhere.
    const uint32_t muted = 1;
    m_engine->SetOption(IAudioEngine::OptionMicMute, &muted);
    m_bar->SetAudioControl(m_engine);
    EXPECT_EQ(Option(IAudioEngine::OptionSpeakerMute), 1);
    EXPECT_EQ(m_bar->Button(CDlgStatusBar::IdSpeaker)->GetCheck(), 1);
    EXPECT_EQ(Option(IAudioEngine::OptionMicMute), 0);
    EXPECT_EQ(mic->GetCheck(), 0);
}

// Hovering a mute button opens its pop-up above it; the slider's position p sets volume
// 100 - p on the stand-in.
TEST_F(StatusBarRoomTest, VolumePopupsSetTheStandInsVolumes)
{
    Enter();
    struct Case { int button; uint32_t option; int pos; };
    for (const Case c : {Case{CDlgStatusBar::IdMic, IAudioEngine::OptionMicVolume, 30},
                         Case{CDlgStatusBar::IdSpeaker, IAudioEngine::OptionSpeakerVolume, 75}}) {
        m_bar->SendMessage(WM_BUTTON_HOVER, WPARAM(c.button));
        CDlgVolumeControl *popup = m_bar->VolumePopup(c.button);
        ASSERT_TRUE(popup->isVisible());
        EXPECT_TRUE(m_bar->IsVolumePopupOpen(c.button));
        EXPECT_EQ(popup->GetPos(), 100 - Option(c.option)) << "the slider shows the volume";
        const QRect button(m_bar->Button(CDlgStatusBar::ControlId(c.button))
                               ->mapToGlobal(QPoint(0, 0)),
                           m_bar->Button(CDlgStatusBar::ControlId(c.button))->size());
        EXPECT_LT(popup->geometry().bottom(), button.top());
        EXPECT_NEAR(popup->geometry().center().x(), button.center().x(), 1);
        popup->Slider()->SetPos(c.pos);
        popup->SendMessage(WM_SLIDER_POS, CDlgVolumeControl::kSliderId);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return Option(c.option) == 100 - c.pos; }));
    }
}

// The floor button asks the conference server for the floor; the speak request applies.
TEST_F(StatusBarRoomTest, FloorAndSpeakRequestReachTheServer)
{
    Enter();
    m_bar->Button(CDlgStatusBar::IdFloor)->click();
    EXPECT_TRUE(Journaled(QStringLiteral("CsSlot9")));
    m_bar->Button(CDlgStatusBar::IdSpeak)->click();
    EXPECT_TRUE(Journaled(QStringLiteral("ApplyFloor id=%1 apply=1").arg(m_frame->GetSelfUserId())));
}

// A poor network on the loopback shows the tip over the network icon once; within 90 s a
// second drop does not show it again.
TEST_F(StatusBarRoomTest, PoorLoopbackNetworkShowsTheTipOnce)
{
    NetQualityTable::SetNetTipOn(false);
    NetQualityTable::SetPoorPromptOn(true);
    Enter();
    m_bar->CreateLatePanels();
    CDlgNetTip *tip = m_bar->GetNetTip();
    ASSERT_NE(tip, nullptr);
    MeasureNetworkOften();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->GetNetState() == 2; }, 10000));
    EXPECT_FALSE(tip->isVisible());
    // The network's quality is measured on received streams: wait until one arrives (slow
    // on a loaded machine).
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->QueryNetSamples().empty(); }, 30000));
    Service().SetNetworkValue(100);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->GetNetState() == 0; }, 10000));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->StateLine(), GetLangString(7918) + QLatin1Char(':') + GetLangString(8100));
    const QRect icon(m_bar->Button(CDlgStatusBar::IdNet)->mapToGlobal(QPoint(0, 0)),
                     m_bar->Button(CDlgStatusBar::IdNet)->size());
    EXPECT_LT(tip->geometry().bottom(), icon.top());
    // The tip's picture: white with a light grey frame, its size scaled.
    const QImage picture = tip->grab().toImage();
    picture.save(TestSupport::OutputDir() + "/net-tip-poor.png");
    EXPECT_EQ(picture.size(), QSize(Scaled(CDlgNetTip::kWidth), Scaled(CDlgNetTip::kHeight)));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() / 2), QColor(Qt::white));
    tip->Button(CDlgNetTip::IdClose)->click();
    Service().SetNetworkValue(950);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->GetNetState() == 2; }, 10000));
    Service().SetNetworkValue(100);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->GetNetState() == 0; }, 10000));
    EXPECT_FALSE(tip->isVisible());
    // The icon still opens it.
    m_bar->Button(CDlgStatusBar::IdNet)->click();
    EXPECT_TRUE(tip->isVisible());
}

// Smart adjustment, switched on in the network tip, lowers the video the own camera sends
// while the loopback's network is poor (the capture starts again at half its bit rate) and
// gives it back once the network is good again, or at once when it is switched off.
TEST_F(StatusBarRoomTest, SmartAdjustmentLowersTheSentVideoOnAPoorNetwork)
{
    NetQualityTable::SetNetTipOn(false);
    NetQualityTable::SetPoorPromptOn(true);
    Enter();
    m_bar->CreateLatePanels();
    CDlgNetTip *tip = m_bar->GetNetTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return (m_media.VideoCaptureBits() & 1) != 0; },
                                     10000));
    const int full = m_media.Params().channels[0].bitRateBig;
    ASSERT_GT(full, 2 * XMediaManager::kLeastBitRate);
    const int lowered = full / 2;
    // The bit rate of the capture's last start, as the media stand-in took it.
    const auto lastStartRate = [&]() {
        Service().WaitIdle(0);
        const QStringList journal = Service().Journal();
        for (qsizetype i = journal.size() - 1; i >= 0; --i) {
            if (journal[i].startsWith(QLatin1String("media Start device=")))
                return journal[i].section(QLatin1Char(' '), 4, 4).toInt();
        }
        return -1;
    };
    ASSERT_EQ(lastStartRate(), full);
    MeasureNetworkOften();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->QueryNetSamples().empty(); }, 30000));

    // Off, a poor network changes nothing of what is sent.
    Service().SetNetworkValue(100);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->GetNetState() == 0; }, 10000));
    EXPECT_FALSE(m_media.IsSendReduced());
    EXPECT_EQ(lastStartRate(), full);

    // Switched on while the network is poor: lowered at once.
    tip->Button(CDlgNetTip::IdSmart)->click();
    EXPECT_TRUE(NetQualityTable::IsNetTipOn());
    EXPECT_EQ(tip->Button(CDlgNetTip::IdSmart)->GetCheck(), 1);
    EXPECT_TRUE(m_media.IsSendReduced());
    EXPECT_EQ(lastStartRate(), lowered);

    // A good network gives the full rate back; a poor one lowers it again.
    Service().SetNetworkValue(950);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lastStartRate() == full; }, 10000));
    EXPECT_FALSE(m_media.IsSendReduced());
    Service().SetNetworkValue(100);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lastStartRate() == lowered; }, 10000));

    // Switched off: the full rate at once, whatever the network.
    tip->Button(CDlgNetTip::IdSmart)->click();
    EXPECT_FALSE(NetQualityTable::IsNetTipOn());
    EXPECT_FALSE(m_media.IsSendReduced());
    EXPECT_EQ(lastStartRate(), full);
    Service().SetNetworkValue(-1);
}

// The sound-effect panel (the chat's applause button opens it); applause plays here, goes to the others as
// command 296 '2' and shows in the chat history; pressed again it stops everywhere.
TEST_F(StatusBarRoomTest, ApplauseFromThePanelGoesThroughTheSender)
{
    Enter();
    CSoundEffects *sounds = m_frame->GetSoundEffects();
    ASSERT_NE(sounds, nullptr);
    QStringList played;
    sounds->SetSoundPlayer([&](const QString &path) {
        played << path;
        return true;
    });
    // As the chat's applause button does (enabled only where the conference allows applause).
    m_room->ShowClapPanel(QPoint(40, 40));
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        return m_room->GetClapPanel() && m_room->GetClapPanel()->isVisible();
    }));
    CDlgPopClap *panel = m_room->GetClapPanel();
    panel->Button(CDlgPopClap::IdApplause)->click();
    EXPECT_EQ(sounds->Current(), CSoundEffects::Applause);
    EXPECT_EQ(played, QStringList{CSoundEffects::SoundFile(CSoundEffects::Applause)});
    const auto &history = m_room->GetUserList()->Chat()->History()->Entries();
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const CDlgChatShow::Entry &e) {
        return e.notice && e.text == GetLangString(7806);
    })) << "the notice is a line of the chat history";
    Service().WaitIdle(0);
    std::vector<QByteArray> sent;
    for (const auto &command : Service().SentCommands()) {
        if (command.code == CSoundEffects::kSoundCommand)
            sent.push_back(command.data);
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QByteArray("2"));
    // The panel's picture: the applause row alone carries the checked band.
    const QImage picture = panel->Surface().Layer();
    picture.save(TestSupport::OutputDir() + "/clap-panel-applause.png");
    const QRect applause = panel->Button(CDlgPopClap::IdApplause)->geometry();
    const QRect music = panel->Button(CDlgPopClap::IdMusic)->geometry();
    EXPECT_EQ(picture.pixelColor(applause.left() + 1, applause.top() + 1), QColor(0xE3, 0xEE, 0xFC));
    EXPECT_EQ(picture.pixelColor(music.left() + 1, music.top() + 1), QColor(Qt::white));
    panel->Button(CDlgPopClap::IdApplause)->click();
    EXPECT_EQ(sounds->Current(), CSoundEffects::None);
    EXPECT_EQ(panel->Button(CDlgPopClap::IdApplause)->GetCheck(), 0);
}

// The presenter's menu opens over the more button and closes with it; without the presenter
// role only its first item works. The spare strip lies translucent over the bar's top edge.
TEST_F(StatusBarRoomTest, PresenterMenuAndSpareStrip)
{
    Enter();
    m_bar->CreateLatePanels();
    CDlgPopSwitch *menu = m_bar->PresenterMenu();
    ASSERT_NE(menu, nullptr);
    m_bar->Button(CDlgStatusBar::IdMore)->click();
    ASSERT_TRUE(menu->isVisible());
    const QPoint more = m_bar->Button(CDlgStatusBar::IdMore)->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(menu->geometry().bottom() + 1, more.y());
    EXPECT_EQ(menu->height(), Scaled(4 * 38 + 45));
    EXPECT_TRUE(menu->FindItem(32833)->isEnabled());
    for (UINT item : {32834u, 32835u, 32837u, 32863u})
        EXPECT_FALSE(menu->FindItem(item)->isEnabled()) << item;
    m_bar->Button(CDlgStatusBar::IdMore)->click();
    EXPECT_FALSE(menu->isVisible());
    CDlgPopSPL *spare = m_bar->SparePanel();
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->GetAlphaPercent(), CDlgPopSPL::kAlpha);
    EXPECT_EQ(spare->geometry().bottom(), m_bar->mapToGlobal(QPoint(0, 0)).y() + 1);
}

// The full-screen bar's share button opens the share panel: a participant without the presenter
// role has the file list only, which opens the shared files.
TEST_F(StatusBarRoomTest, SharePanelForAParticipant)
{
    Enter();
    ASSERT_FALSE(m_frame->IsConfMode2());
    m_room->GetFullDock()->Button(CDlgFullDockX::IdBoard)->click();
    CDlgPopShare *share = m_room->GetSharePanel();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return share->isVisible(); }));
    EXPECT_TRUE(share->Button(CDlgPopShare::IdFileList)->isEnabled());
    for (int id : {CDlgPopShare::IdUpload, CDlgPopShare::IdMedia, CDlgPopShare::IdDesktop,
                   CDlgPopShare::IdWhiteboard, CDlgPopShare::IdSwitch})
        EXPECT_FALSE(share->Button(id)->isEnabled()) << id;
    share->Press(CDlgPopShare::IdDesktop);   // disabled: nothing
    EXPECT_TRUE(share->isVisible());
    share->Button(CDlgPopShare::IdFileList)->click();
    EXPECT_FALSE(share->isVisible());
    EXPECT_TRUE(m_room->GetFileList()->isVisible());
    // The empty document switch never shows its sub-panel.
    share->Refresh(true);
    share->Press(CDlgPopShare::IdSwitch);
    EXPECT_FALSE(share->SwitchPanel()->isVisible());
}

// The more panel: the settings open the system settings; leaving asks the room's question.
TEST_F(StatusBarRoomTest, MorePanelSettingsAndLeave)
{
    Enter();
    int questions = 0;
    m_room->SetMessageBox([&](const QString &, const QString &, unsigned, unsigned, QWidget *,
                              bool) {
        ++questions;
        return IDCANCEL;
    });
    m_room->GetFullDock()->Button(CDlgFullDockX::IdMore)->click();
    CDlgPopMore *more = m_room->GetMorePanel();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return more->isVisible(); }));
    EXPECT_TRUE(more->Button(CDlgPopMore::IdRecord)->isEnabled())
        << "the open conference lets everybody record locally";
    more->Button(CDlgPopMore::IdSettings)->click();
    EXPECT_FALSE(more->isVisible());
    EXPECT_TRUE(m_room->GetSysSetDialog()->isVisible());
    m_room->ShowMorePanel(QPoint(10, 10));
    more->Button(CDlgPopMore::IdLeave)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return questions == 1; }));
    EXPECT_TRUE(m_frame->IsRoomVisible()) << "Cancel keeps the room";
}

class StatusBarShots : public StatusBarRoomTest, public ::testing::WithParamInterface<double>
{
protected:
    void TearDown() override
    {
        StatusBarRoomTest::TearDown();
        g_fExchangePW = m_oldScale;
    }
    double m_oldScale = g_fExchangePW;
    // The microphone the room captures: a tone, so that its meter moves.
    MediaTest::TestMicrophone m_microphone;
};

// At scale 1 and 2: the speaker's pop-up stands over its button at its scaled size, and the
// meters beside the buttons move (a later picture differs there).
TEST_P(StatusBarShots, VolumePopupOpenAndMetersMoving)
{
    g_fExchangePW = GetParam();
    Enter();
    m_room->showNormal();
    m_room->resize(Scaled(1000), Scaled(600));
    CQvPngButton *speaker = m_bar->Button(CDlgStatusBar::IdSpeaker);
    m_bar->OpenVolumePopup(CDlgStatusBar::IdSpeaker);
    CDlgVolumeControl *popup = m_bar->VolumePopup(CDlgStatusBar::IdSpeaker);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->size(), QSize(Scaled(20), Scaled(110)));
    ASSERT_TRUE(TestSupport::WaitSettled(m_room));
    const QImage first = m_bar->grab().toImage();
    QImage second;
    // The meters: right of the two mute buttons.
    auto meterDiffers = [&](const QWidget *button) {
        const QRect meter(button->geometry().right() + 1, button->geometry().top(), Scaled(16),
                          button->height());
        return first.copy(meter) != second.copy(meter);
    };
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            second = m_bar->grab().toImage();
            return meterDiffers(m_bar->Button(CDlgStatusBar::IdMic)) || meterDiffers(speaker);
        },
        10000))
        << "the meters do not move";

    // The picture: the bar with the pop-up over it, as on the screen.
    const QPoint barTop = m_bar->mapToGlobal(QPoint(0, 0));
    const int above = barTop.y() - popup->geometry().top();
    ASSERT_GT(above, 0);
    QImage shot(m_bar->width(), m_bar->height() + above, QImage::Format_ARGB32);
    shot.fill(Qt::darkGray);
    {
        QPainter painter(&shot);
        painter.drawImage(0, above, second);
        painter.drawImage(popup->geometry().left() - barTop.x(), 0, popup->grab().toImage());
    }
    const QString name = QStringLiteral("/statusbar-volume-scale%1.png").arg(int(GetParam()));
    shot.save(TestSupport::OutputDir() + name);
    // The pop-up's white strip stands over the speaker button's centre.
    const int cx = speaker->geometry().center().x();
    EXPECT_EQ(shot.pixelColor(cx - Scaled(8), Scaled(2)), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(cx + Scaled(30), Scaled(2)), QColor(Qt::white));
    // The bar's own band under it.
    EXPECT_EQ(shot.pixelColor(2, above + m_bar->height() / 2), QColor(0xF2, 0xF4, 0xF7));
}

INSTANTIATE_TEST_SUITE_P(Scales, StatusBarShots, ::testing::Values(1.0, 2.0));

} // namespace
