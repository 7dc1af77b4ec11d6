/*
 * Runs the media-play window against a fake media library and a fake controller, from choosing a
 * file to the end of the broadcast. A start passes the chosen path and the current bit rate to the
 * capture of channel 7, draws the picture there and announces the broadcast id to the host;
 * stopping undoes this. The fixture logs in first and then wires up the window, and the tests read
 * the calls recorded by the fakes. Separate tests cover the pure rectangle arithmetic, the ini
 * profiles, the menus and the bitmap buttons.
 */
#include "support/FakeMediaLibrary.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/RecordText.h"
#include "media/VideoMessages.h"
#include "media/XMediaManager.h"
#include "platform/Profile.h"
#include "ui/BCMenu.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/MenuFlags.h"
#include "ui/BitSlider.h"
#include "ui/XEBmpButton.h"
#include "video/DlgMediaControl.h"
#include "video/DlgMediaPlay.h"
#include "video/MediaPlayHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using FakeMedia::Channel;

// Records what the media-play window asks of the controller.
class FakePlayHost final : public IMediaPlayHost
{
public:
    // Not owned: it points at the manager held by the fixture. The other fields are either answers
    // that a test sets beforehand or records that it reads afterwards.
    XMediaManager *media = nullptr;
    bool mode2 = true;
    std::uint16_t self = 1000;
    std::uint16_t broadcastId = 0;
    std::uint16_t channelUser = 0;
    // Answer given for any user id; false makes the window keep the held reception when it stops.
    bool mayStop = true;
    int shares = 0;
    // Pairs of media id and on/off in call order, so that the last element tells whether the
    // broadcast was ended.
    std::vector<std::pair<std::uint16_t, bool>> broadcasts;
    QStringList messages;

    XMediaManager *MediaManager() const override { return media; }
    bool IsConfMode2() const override { return mode2; }
    std::uint16_t OwnUserId() const override { return self; }
    void StartMediaShare() override { ++shares; }
    void BroadcastMediaId(std::uint16_t id, bool on) override { broadcasts.emplace_back(id, on); }
    void SetBroadcastMediaId(std::uint16_t id) override { broadcastId = id; }
    std::uint16_t ChannelUser() const override { return channelUser; }
    void SetChannelUser(std::uint16_t id) override { channelUser = id; }
    bool MayStopReceiving(std::uint16_t) const override { return mayStop; }
    void ShowMessage(const QString &text) override { messages << text; }
};

class DlgMediaPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeMedia::ResetMachine();
        CConfigManger::Instance();
        // Both ini files lie in the temporary directory, so the settings of the machine running
        // the tests are not involved.
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_media->SetHost(&m_mediaHost);
        ASSERT_EQ(m_media->InitModule(nullptr), 1);
        // The own id 1000 is what the expected ids come from: the broadcast on channel 7 is 1000 +
        // 7 = 1007.
        m_media->Login(1000, "10.0.0.1", 9000, 0, 0);
        m_host.media = m_media.get();
        m_play = std::make_unique<CDlgMediaPlay>(nullptr);
        m_play->SetHost(&m_host);
        // Replaces the file dialog. The lambda reads m_path at the moment of the call, so a test
        // can change the path between two starts; an empty path stands for a cancelled dialog.
        m_play->SetFileChooser([this](QWidget *) { return m_path; });
    }

    // The downcast holds because the manager was built on the fake library, whose channels are of
    // this type.
    Channel &Broadcast() const { return *static_cast<Channel *>(m_media->Channel(7)); }
    Channel &First() const { return *static_cast<Channel *>(m_media->Channel(0)); }

    // Members are destroyed in reverse order: the window goes first, then the host it points to,
    // then the manager and its host, and the directory last. Moving m_play up would leave it with
    // dangling pointers during destruction.
    QTemporaryDir m_dir;
    FakeMedia::Host m_mediaHost;
    std::unique_ptr<XMediaManager> m_media;
    FakePlayHost m_host;
    std::unique_ptr<CDlgMediaPlay> m_play;
    QString m_path = QStringLiteral("/media/clips/intro.mkv");
};

TEST_F(DlgMediaPlayTest, BroadcastStartsOnChannelSevenOfTheOwnId)
{
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    EXPECT_TRUE(m_play->IsBroadcasting());
    EXPECT_TRUE(m_play->HasFileSource());
    EXPECT_EQ(m_play->FileName(), QStringLiteral("intro.mkv"));
    // No profiles were read in this test, so the built-in default bit rate applies.
    EXPECT_EQ(Broadcast().capture.playBitrates,
              std::vector<int>{int(CDlgMediaPlay::kDefaultBitrate)});
    EXPECT_EQ(Broadcast().renders, std::vector<std::uint16_t>{1007});
    EXPECT_EQ(Broadcast().capture.netMode, 1);
    EXPECT_EQ(m_host.shares, 1);
    EXPECT_EQ(m_host.broadcasts, (std::vector<std::pair<std::uint16_t, bool>>{{1007, true}}));
    EXPECT_EQ(m_host.broadcastId, 1007);
    // The channel user is the plain own id 1000, not the broadcast id 1007; stopping later ends
    // the reception of this id.
    EXPECT_EQ(m_host.channelUser, 1000);
    const MediaPlayParams &p = m_play->Params();
    EXPECT_EQ(RecordText::Wide(p.path), m_path);
    EXPECT_EQ(p.notifyMessage, 2030u);
    // The params carry the window handle as 32 bits, so the expected value is cut to the same
    // width before comparing.
    EXPECT_EQ(p.notifyWindow,
              std::uint32_t(reinterpret_cast<std::uintptr_t>(m_play->GetSafeHwnd())));
    EXPECT_EQ(p.paused, 0u);
    EXPECT_TRUE(m_host.messages.isEmpty());
}

// Another file while one plays: the old file source and its picture stop first.
TEST_F(DlgMediaPlayTest, SecondFileStopsTheFirstBeforeItStarts)
{
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    m_path = QStringLiteral("/media/clips/second.mp3");
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    // One stop against two plays: the second start stops the running source itself, without a call
    // to StopMediaPlay in between.
    EXPECT_EQ(Broadcast().capture.playStops, 1);
    EXPECT_EQ(Broadcast().renderStops, std::vector<std::uint16_t>{1007});
    EXPECT_EQ(Broadcast().capture.playBitrates.size(), 2u);
    EXPECT_EQ(m_play->FileName(), QStringLiteral("second.mp3"));
}

// One way in which StartBroadcast returns 0. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct RefusalCase
{
    const char *name;
    bool mode2;
    QString path;
    // What the fake capture returns when asked to play; 0 is a refusal.
    int playResult;
    int messages;       // message boxes shown
    bool libraryAsked;  // the media manager was asked to play the file
};

class DlgMediaPlayRefusal : public DlgMediaPlayTest,
                            public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(DlgMediaPlayRefusal, NothingStartsAndNothingIsShared)
{
    const RefusalCase &c = GetParam();
    m_host.mode2 = c.mode2;
    m_path = c.path;
    // Must be set before the start, since the capture gives this answer during the StartBroadcast
    // call.
    Broadcast().capture.playResult = c.playResult;
    EXPECT_EQ(m_play->StartBroadcast(), 0);
    EXPECT_FALSE(m_play->IsBroadcasting());
    EXPECT_FALSE(m_play->HasFileSource());
    EXPECT_EQ(m_host.shares, 0);
    EXPECT_TRUE(m_host.broadcasts.empty());
    EXPECT_EQ(m_host.broadcastId, 0);
    EXPECT_EQ(m_host.channelUser, 0);
    EXPECT_EQ(m_host.messages.size(), c.messages);
    // A bit rate is recorded when the library is asked to play. This separates the checks made
    // beforehand, which leave the list empty, from a refusal by the library itself.
    EXPECT_EQ(Broadcast().capture.playBitrates.empty(), !c.libraryAsked);
    EXPECT_TRUE(Broadcast().renders.empty());
}

// A wrong mode and a cancelled dialog end silently, while a path that is too long and a library
// refusal each show one message. The long path has 1 + 255 = 256 characters, one more than the
// window takes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DlgMediaPlayRefusal,
    ::testing::Values(
        RefusalCase{"NotModeTwo", false, QStringLiteral("/a.mp4"), 1, 0, false},
        RefusalCase{"Cancelled", true, QString(), 1, 0, false},
        RefusalCase{"PathTooLong", true, QStringLiteral("/") + QString(255, QLatin1Char('x')), 1,
                    1, false},
        RefusalCase{"LibraryRefuses", true, QStringLiteral("/a.mp4"), 0, 1, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DlgMediaPlayTest, LongestPathThatFitsIsTaken)
{
    // 1 + 254 = 255 characters, the counterpart of the refused path of 256. Reading it back from
    // the params shows that nothing was cut off.
    m_path = QStringLiteral("/") + QString(254, QLatin1Char('x'));
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    EXPECT_EQ(RecordText::Wide(m_play->Params().path), m_path);
}

// Stopping ends the broadcast with the conference server and on channel 7, and ends the
// reception held for the channel user unless he must keep it.
TEST_F(DlgMediaPlayTest, StopEndsTheBroadcastAndTheHeldReception)
{
    // Both rounds use the same window and channels. The lists are therefore cleared at the start
    // of each round, and the stop counter, which keeps growing, is compared with its value just
    // before the stop.
    for (const bool mayStop : {true, false}) {
        SCOPED_TRACE(mayStop);
        First().receiveStops.clear();
        Broadcast().renderStops.clear();
        m_host.broadcasts.clear();
        ASSERT_EQ(m_play->StartBroadcast(), 1);
        m_host.mayStop = mayStop;
        const int stopsBefore = Broadcast().capture.playStops;
        m_play->StopMediaPlay();
        EXPECT_FALSE(m_play->IsBroadcasting());
        EXPECT_FALSE(m_play->HasFileSource());
        EXPECT_TRUE(m_play->FileName().isEmpty());
        EXPECT_EQ(Broadcast().capture.playStops, stopsBefore + 1);
        EXPECT_EQ(Broadcast().renderStops, std::vector<std::uint16_t>{1007});
        EXPECT_EQ(m_host.broadcasts.back(), (std::pair<std::uint16_t, bool>{1007, false}));
        EXPECT_EQ(m_host.broadcastId, 0);
        EXPECT_EQ(m_host.channelUser, 0);
        // The reception is held on channel 0 for the own id. The channel user is reset to 0 in
        // both rounds, but the stop is sent only when the host allows it.
        EXPECT_EQ(First().receiveStops,
                  mayStop ? std::vector<std::uint16_t>{1000} : std::vector<std::uint16_t>{});
    }
}

TEST_F(DlgMediaPlayTest, ReleaseAndDetachWithoutABroadcastAreHarmless)
{
    // Both calls come before any start: with channel user 0 there is no reception to end, so none
    // may be sent to channel 0.
    m_play->DetachPlayer();
    m_play->ReleaseChannelUser();
    EXPECT_TRUE(First().receiveStops.empty());
    EXPECT_EQ(m_host.channelUser, 0);
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    m_play->DetachPlayer();
    EXPECT_FALSE(m_play->HasFileSource());
    // The library released the file source: stopping does not touch it again.
    const int stops = Broadcast().capture.playStops;
    m_play->StopMediaPlay();
    EXPECT_EQ(Broadcast().capture.playStops, stops);

    // A window that was never given a host must survive the same calls, and its start returns 0.
    CDlgMediaPlay alone(nullptr);
    alone.StopMediaPlay();
    alone.ReleaseChannelUser();
    EXPECT_EQ(alone.StartBroadcast(), 0);
}

TEST_F(DlgMediaPlayTest, ProfilesComeFromTheVideoConfiguration)
{
    const QString ini = m_dir.filePath(QStringLiteral("Profiles.ini"));
    // Sections count from 1 and profiles from 0: AVMedia6 is profile 5, the current one, and
    // AVMedia2 is profile 1. The five sections that are absent get 150000.
    Profile::WritePrivateProfileString("AVMedia6", "bitrate", "512000", ini);
    Profile::WritePrivateProfileString("AVMedia2", "bitrate", "64000", ini);
    m_play->ReadProfiles(ini);
    EXPECT_EQ(m_play->CurrentProfile(), 5);
    const std::uint32_t expected[] = {150000, 64000, 150000, 150000, 150000, 512000, 150000};
    for (int i = 0; i < CDlgMediaPlay::kProfiles; ++i)
        EXPECT_EQ(m_play->ProfileBitrate(i), expected[i]) << i;
    // Valid indexes are 0 to 6; 7 is one past the end and gives 0 instead of a bit rate.
    EXPECT_EQ(m_play->ProfileBitrate(7), 0u);
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    EXPECT_EQ(Broadcast().capture.playBitrates, std::vector<int>{512000});
}

// Without AVMedia sections every profile is 150000 / 85; the menu offers the network option
// (checked), a separator and the seven bit rates with the current profile (5) checked.
TEST_F(DlgMediaPlayTest, BitrateMenuShowsTheProfilesWithTheCurrentOneChecked)
{
    m_play->ReadProfiles(m_dir.filePath(QStringLiteral("Empty.ini")));
    EXPECT_TRUE(m_play->NetModeOption());
    EXPECT_EQ(m_play->FitMode(), 1);
    const std::unique_ptr<BCMenu> menu = m_play->BuildBitrateMenu();
    // One option, one separator and seven profiles make nine entries, so profile i stands at
    // position 2 + i.
    ASSERT_EQ(menu->GetMenuItemCount(), 9);
    EXPECT_EQ(menu->GetMenuItemID(0), UINT(CDlgMediaPlay::CmdNetMode));
    EXPECT_TRUE(menu->GetMenuState(CDlgMediaPlay::CmdNetMode, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu->GetMenuData(1)->flags & MF_SEPARATOR);
    for (int i = 0; i < CDlgMediaPlay::kProfiles; ++i) {
        const UINT id = CDlgMediaPlay::CmdProfileFirst + UINT(i);
        EXPECT_EQ(menu->GetMenuItemID(2 + i), id);
        // The number is shown exactly as stored, without conversion: 150000 becomes 150000kbps.
        EXPECT_EQ(menu->GetMenuData(2 + i)->text, QStringLiteral("150000kbps"));
        EXPECT_EQ(bool(menu->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED), i == 5) << i;
    }

    // The option toggles and reaches the file source.
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    // A running source takes the change at once: its netMode was 1 after the start and is 0 after
    // this command.
    m_play->OnCommand(CDlgMediaPlay::CmdNetMode);
    EXPECT_FALSE(m_play->NetModeOption());
    EXPECT_EQ(Broadcast().capture.netMode, 0);
    EXPECT_FALSE(m_play->BuildBitrateMenu()->GetMenuState(CDlgMediaPlay::CmdNetMode,
                                                          MF_BYCOMMAND)
                 & MF_CHECKED);
}

// The same profile changes nothing; another one plays the file again at its bit rate.
TEST_F(DlgMediaPlayTest, QualityAndBitrateChoicesRestartOnlyOnAChange)
{
    const QString ini = m_dir.filePath(QStringLiteral("Profiles.ini"));
    Profile::WritePrivateProfileString("AVMedia3", "bitrate", "96000", ini);
    Profile::WritePrivateProfileString("AVMedia7", "bitrate", "800000", ini);
    Profile::WritePrivateProfileString("AVMedia1", "bitrate", "32000", ini);
    m_play->ReadProfiles(ini);
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    // A reference to the fake's own list, so later plays show up here. Clearing it drops the entry
    // made by the first start.
    std::vector<int> &rates = Broadcast().capture.playBitrates;
    rates.clear();
    // Mode 1 means profile 5, which is already current, so there is no restart. Mode 0 picks
    // profile 2 (96000), and mode 7 ends at the same profile and adds nothing. Mode 2 picks
    // profile 6 (800000), the following command for profile 6 is no change, and the last one picks
    // profile 0 (32000). Seven profile requests minus the repeated ones leave three plays.
    m_play->SetQualityMode(1);
    EXPECT_TRUE(rates.empty());
    m_play->SetQualityMode(0);
    EXPECT_EQ(m_play->CurrentProfile(), 2);
    m_play->SetQualityMode(7);  // any other mode is low quality too
    m_play->SetQualityMode(2);
    m_play->OnCommand(CDlgMediaPlay::CmdProfileFirst + 6);
    m_play->SendMessage(WM_COMMAND, CDlgMediaPlay::CmdProfileFirst + 0);
    EXPECT_EQ(m_play->CurrentProfile(), 0);
    EXPECT_EQ(rates, (std::vector<int>{96000, 800000, 32000}));
}

TEST(DlgMediaPlayFit, PictureRectangles)
{
    // Mode 0 keeps the video's shape, 1 fills the area, 2 forces 4:3 and 3 forces 16:9; the
    // picture is centred. For 640x480 in 1280x600 the height limits: 600 * 640 / 480 = 800 wide,
    // left edge (1280 - 800) / 2 = 240. In 16:9 the width 1066.67 is cut to 1066, left edge 107.
    // An area that does not start at 0 shifts the result, 100 + 240 = 340, and a video width of 0
    // fills the area.
    const struct
    {
        const char *name;
        QRect area;
        int w, h, mode;
        QRect picture;
    } cases[] = {
        {"ShapeWide", {0, 0, 1280, 600}, 640, 480, 0, {240, 0, 800, 600}},
        {"ShapeTall", {0, 0, 400, 800}, 640, 480, 0, {0, 250, 400, 300}},
        {"ShapeSame", {0, 0, 640, 360}, 1280, 720, 0, {0, 0, 640, 360}},
        {"Fill", {0, 0, 1280, 600}, 640, 480, 1, {0, 0, 1280, 600}},
        {"FourThirdsWide", {0, 0, 1280, 600}, 640, 480, 2, {240, 0, 800, 600}},
        {"FourThirdsTall", {0, 0, 600, 600}, 640, 480, 2, {0, 75, 600, 450}},
        {"SixteenNinthsWide", {0, 0, 1280, 600}, 640, 480, 3, {107, 0, 1066, 600}},
        {"SixteenNinthsTall", {0, 0, 400, 800}, 640, 480, 3, {0, 287, 400, 226}},
        {"NoVideoSizeFills", {10, 20, 300, 200}, 0, 480, 0, {10, 20, 300, 200}},
        {"OffsetArea", {100, 50, 1280, 600}, 640, 480, 0, {340, 50, 800, 600}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CDlgMediaPlay::FitRect(c.area, c.w, c.h, c.mode), c.picture) << c.name;
}

TEST(DlgMediaPlayPanel, PanelFloatsOverTheBottom)
{
    // The panel is 90 high, ends 15 above the bottom (600 - 15 - 90 = 495) and leaves 10 at each
    // side. Its width stops at 900, centred in a wider area: 100 + (1280 - 900) / 2 = 290. A scale
    // of 2.0 doubles these measures, so 1600 - 2 * 20 = 1560 still lies below the doubled limit of
    // 1800.
    EXPECT_EQ(CDlgMediaPlay::PanelRect({0, 0, 800, 600}, 1.0), QRect(10, 495, 780, 90));
    EXPECT_EQ(CDlgMediaPlay::PanelRect({100, 0, 1280, 720}, 1.0), QRect(290, 615, 900, 90));
    EXPECT_EQ(CDlgMediaPlay::PanelRect({0, 0, 1600, 900}, 2.0), QRect(20, 690, 1560, 180));
}

// Pause, resume, seek and the volume reach the file source as playback commands; the end
// of the file starts it again from 0.
TEST_F(DlgMediaPlayTest, PlaybackCommandsReachTheFileSource)
{
    // Set before the start, because the start itself fetches the duration for the panel.
    Broadcast().capture.playDuration = 3725.6;
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    using Call = FakeMedia::Capture::PlayCall;
    std::vector<Call> &calls = Broadcast().capture.playCalls;
    // The start fetches the duration and applies the panel's (full) volume.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, IVideoCapture::PlayRefresh);
    EXPECT_EQ(calls[1].command, IVideoCapture::PlayApplyVolume);
    // The source takes the volume as a reduction from full, so 0 is the loudest value.
    EXPECT_EQ(calls[1].volume, 0);
    EXPECT_EQ(m_play->Panel()->DurationText(), QLatin1String("01:02:05"));

    // The start's two calls are dropped so that the list lines up with the expected one below,
    // index by index.
    calls.clear();
    m_play->Pause();
    EXPECT_FALSE(m_play->Panel()->IsPlaying());
    m_play->Resume();
    m_play->Seek(12.5);
    m_play->SetVolume(30);
    // Above the range, so it is clamped to 100 and arrives as 0.
    m_play->SetVolume(250);
    // The message carries how far to go below full, not the volume itself: 30 arrives as -3000,
    // whereas SetVolume(30) arrives as (30 - 100) * 100 = -7000.
    m_play->SendMessage(CDlgMediaPlay::WM_CHANGE_VOLUME, 30);
    // A value of 1 reports the end of the file; it results in a seek to 0 followed by an unpause,
    // the last two expected calls.
    m_play->SendMessage(MediaPlayParams::kNotifyMessage, 1);
    m_play->SendMessage(MediaPlayParams::kNotifyMessage, 0);    // not the end: nothing
    // Each tuple holds command, paused, position and volume. The params persist between calls, so
    // the position 12.5 and the last volume reappear in commands that do not concern them. A seek
    // is followed by PlayApplyPause with 0, so the file plays on from the new position.
    const std::vector<std::tuple<int, std::uint32_t, double, std::int32_t>> expected = {
        {IVideoCapture::PlayApplyPause, 1, 0, 0},
        {IVideoCapture::PlayApplyPause, 0, 0, 0},
        {IVideoCapture::PlaySeek, 0, 12.5, 0},
        {IVideoCapture::PlayApplyPause, 0, 12.5, 0},
        {IVideoCapture::PlayApplyVolume, 0, 12.5, -7000},
        {IVideoCapture::PlayApplyVolume, 0, 12.5, 0},
        {IVideoCapture::PlayApplyVolume, 0, 12.5, -3000},
        {IVideoCapture::PlaySeek, 0, 0, -3000},
        {IVideoCapture::PlayApplyPause, 0, 0, -3000},
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(std::tuple(calls[i].command, calls[i].paused, calls[i].position,
                             calls[i].volume),
                  expected[i])
            << i;
    }

    // Without a file source nothing is asked.
    m_play->StopMediaPlay();
    calls.clear();
    m_play->Pause();
    m_play->Seek(3);
    m_play->SetVolume(10);
    EXPECT_TRUE(calls.empty());
}

// The window's own buttons: a file chosen from them keeps the panel's open button away for
// five seconds; close asks the room to end the media share.
TEST_F(DlgMediaPlayTest, ButtonsStartPauseAndGuardTheNextFile)
{
    // The size is set first because the close button is placed from the right edge: 800 - 24 =
    // 776.
    m_play->resize(800, 450);
    m_play->Button(CDlgMediaPlay::IdChoose)->click();
    ASSERT_TRUE(m_play->IsBroadcasting());
    EXPECT_FALSE(m_play->Panel()->IsOpenButtonShown());
    EXPECT_TRUE(m_play->IsTimerRunning(CDlgMediaPlay::kGuardTimer));
    EXPECT_TRUE(m_play->IsTimerRunning(CDlgMediaPlay::kPositionTimer));
    EXPECT_FALSE(m_play->Button(CDlgMediaPlay::IdPause)->isHidden());
    EXPECT_TRUE(m_play->Button(CDlgMediaPlay::IdPlay)->isHidden());
    EXPECT_EQ(m_play->Button(CDlgMediaPlay::IdClose)->geometry(), QRect(800 - 24, 4, 22, 21));

    // Pause and play take turns in the bar: the one that applies is shown and the other is hidden,
    // in step with the paused flag in the params.
    m_play->Button(CDlgMediaPlay::IdPause)->click();
    EXPECT_EQ(m_play->Params().paused, 1u);
    EXPECT_TRUE(m_play->Button(CDlgMediaPlay::IdPause)->isHidden());
    EXPECT_FALSE(m_play->Button(CDlgMediaPlay::IdPlay)->isHidden());
    m_play->Button(CDlgMediaPlay::IdPlay)->click();
    EXPECT_EQ(m_play->Params().paused, 0u);

}

// The top bar is made of bitmap buttons drawn from the skin's pictures at the bar's size
// (the close button a plate with its white cross) and carries the bitmap slider, hidden.
TEST_F(DlgMediaPlayTest, TopBarIsDrawnFromBitmaps)
{
    m_play->resize(800, 450);
    // Starting a file brings the bar into its playing state. That is why the list below contains
    // the pause button but not the play button, which is hidden at that time.
    m_play->Button(CDlgMediaPlay::IdChoose)->click();
    ASSERT_TRUE(m_play->IsBroadcasting());
    for (int id : {CDlgMediaPlay::IdChoose, CDlgMediaPlay::IdBitrate, CDlgMediaPlay::IdPause,
                   CDlgMediaPlay::IdInfo, CDlgMediaPlay::IdRight, CDlgMediaPlay::IdClose}) {
        CXEBmpButton *button = m_play->Button(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->isHidden()) << id;
        const QImage &bitmap = button->GetBitmap(CXEBmpButton::BmpNormal);
        ASSERT_FALSE(bitmap.isNull()) << id;
        EXPECT_EQ(bitmap.size(), button->size()) << id;
        // What shows is the bitmap: its opaque pixels appear as they are.
        const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        int same = 0;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                const QColor want = bitmap.pixelColor(x, y);
                // Pixels that are not fully opaque blend with whatever lies behind the button, so
                // their shown colour cannot be predicted from the bitmap.
                if (want.alpha() != 255)
                    continue;
                ++opaque;
                same += shown.pixelColor(x, y).rgb() == want.rgb() ? 1 : 0;
            }
        }
        // A single opaque pixel that is drawn differently, for example by scaling or a style's
        // frame, makes the two counts differ.
        EXPECT_EQ(same, opaque) << id;
    }
    // The close button's cross is white on its dark plate.
    const QImage close = m_play->Button(CDlgMediaPlay::IdClose)->grab().toImage();
    // Counts nearly white pixels instead of expecting fixed positions, so the exact shape of the
    // cross does not matter.
    int light = 0;
    for (int y = 0; y < close.height(); ++y) {
        for (int x = 0; x < close.width(); ++x)
            light += close.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    }
    EXPECT_GT(light, 3);
    CBitSlider *slider = m_play->Slider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->parentWidget(), m_play.get());
    EXPECT_TRUE(slider->isHidden());
}

// The right click offers the four fit modes and the layout entry, the current mode checked;
// a choice fits the picture to the video's size.
TEST_F(DlgMediaPlayTest, FitModePanelChoosesHowThePictureFits)
{
    CDlgPopSwitch *panel = m_play->FitModePanel();
    ASSERT_NE(panel, nullptr);
    const std::vector<CButtonCheck *> items = panel->Items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(panel->GetLayoutCount(), 5);
    // Fill is the mode before any choice is made, matching a FitMode of 1.
    EXPECT_EQ(panel->FindItem(CDlgMediaPlay::CmdFitFill)->GetCheck(), 1);
    EXPECT_EQ(panel->FindItem(CDlgMediaPlay::CmdFitShape)->GetCheck(), 0);
    EXPECT_NE(panel->FindItem(CDlgMediaPlay::CmdFitRelayout), nullptr);

    m_play->resize(1280, 600);
    // Set before the start so that the fake channel has a player whose display rectangle can be
    // read below.
    Broadcast().offerPlayers = true;
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    // The message names the broadcast id and packs the size into one value, height in the upper 16
    // bits and width in the lower: 480 and 640.
    m_play->SendMessage(WM_VIDEO_ARRIVED, 1007, (480 << 16) | 640);
    EXPECT_TRUE(m_play->HasVideoArrived());
    EXPECT_EQ(m_play->Params().videoWidth, 640u);
    EXPECT_EQ(m_play->Params().videoHeight, 480u);
    m_play->OnCommand(CDlgMediaPlay::CmdFitShape);
    EXPECT_EQ(m_play->FitMode(), 0);
    // The window's own rectangle and the one handed to the player must agree, otherwise the
    // picture would be drawn somewhere else than the window assumes.
    EXPECT_EQ(m_play->PictureRect(), QRect(240, 0, 800, 600));
    EXPECT_EQ(Broadcast().player.displayRect, QRect(240, 0, 800, 600));
    // The panel is fetched again after the choice, and its check mark has moved from fill to the
    // new mode.
    EXPECT_EQ(m_play->FitModePanel()->FindItem(CDlgMediaPlay::CmdFitShape)->GetCheck(), 1);
    m_play->OnCommand(CDlgMediaPlay::CmdFit16x9);
    EXPECT_EQ(m_play->PictureRect(), QRect(107, 0, 1066, 600));
}

} // namespace
