// The controller's media side: devices, captures, sources, the recorder on the channels, the
// media-play window and the sound effects.
#include "support/FakeMediaLibrary.h"
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "app/CoreGlobals.h"
#include "chat/DlgChat.h"
#include "chat/DlgChatShow.h"
#include "chat/SoundEffects.h"
#include "common/TestSupport.h"
#include "room/DlgUserList.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleLoader.h"
#include "interfaces/RecordHandler.h"
#include "interfaces/RecordText.h"
#include "interfaces/SubCommandCodes.h"
#include "media/XMediaManager.h"
#include "platform/Paths.h"
#include "room/QVClientDlg.h"
#include "video/DlgMediaControl.h"
#include "video/DlgMediaPlay.h"

#include "LoopbackFrameCounter.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using FakeMedia::TheMachine;

class NoRecorder final : public IRecordHandler
{
public:
    void OnAudioData(uint32_t, const uint8_t *, uint16_t) override {}
    void OnExtraData(uint32_t, const uint8_t *, uint16_t) override {}
};

// A controller outside a conference over a media manager of the fake library, with
// channel 0 (audio engine) and the broadcast channel made and logged in as user 1000.
class MediaOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();
        FakeMedia::ResetMachine();
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        ASSERT_EQ(m_media->InitModule(nullptr), 1);
        m_media->Login(1000, "10.0.0.1", 9000, 0, 0);
        FakeMedia::NumberChannels(*m_media);
        m_frame.SetMediaManager(m_media.get());
        TheMachine().journal.clear();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<XMediaManager> m_media;
    XMainFrame m_frame{nullptr, nullptr};
};

struct OpCase
{
    const char *name;
    std::function<void(XMainFrame &)> run;
    QStringList journal;
};

NoRecorder g_recorder;

const std::vector<OpCase> &OpCases()
{
    static const std::vector<OpCase> cases = {
        {"OpenSource", [](XMainFrame &f) { f.OpenMediaSource(1010, 77); },
         {"ch0 StartReceive 1010 77"}},
        {"CloseSource", [](XMainFrame &f) { f.CloseMediaSource(1010); }, {"ch0 StopReceive 1010"}},
        {"UserAudioOn", [](XMainFrame &f) { f.StartUserAudio(1008, 5); },
         {"ch0 StartReceive 1008 5"}},
        {"UserAudioOff", [](XMainFrame &f) { f.StopUserAudio(1008); }, {"ch0 StopReceive 1008"}},
        // An own source goes to the channel object of its channel.
        {"OwnBroadcastSource", [](XMainFrame &f) { f.OpenMediaSource(1007, 3); },
         {"ch7 StartReceive 1007 3"}},
        {"TransmissionOn", [](XMainFrame &f) { f.SetOwnTransmission(true); },
         {"ch0 SetOwnVideoState 1"}},
        {"TransmissionOff", [](XMainFrame &f) { f.SetOwnTransmission(false); },
         {"ch0 SetOwnVideoState 0"}},
        {"RecorderOnBroadcast", [](XMainFrame &f) { f.SetChannelRecordHandler(7, &g_recorder); },
         {"ch7 SetRecordHandler 1 1"}},
        {"RecorderOff", [](XMainFrame &f) { f.SetChannelRecordHandler(0, nullptr); },
         {"ch0 SetRecordHandler 0 0"}},
        // Channels that were not made and numbers beyond the eight are skipped.
        {"RecorderOnMissingChannel",
         [](XMainFrame &f) {
             f.SetChannelRecordHandler(3, &g_recorder);
             f.SetChannelRecordHandler(8, &g_recorder);
             f.SetChannelRecordHandler(-1, &g_recorder);
         },
         {}},
        {"SelectCapture", [](XMainFrame &f) { f.SelectCaptureDevice(2); },
         {"audio StartCapture 2"}},
        {"StopCapture", [](XMainFrame &f) { f.StopCaptureDevice(); }, {"audio StopCapture"}},
        {"SelectPlayback", [](XMainFrame &f) { f.SelectPlaybackDevice(0); },
         {"audio InitPlayback 0"}},
        {"StopPlayback", [](XMainFrame &f) { f.StopPlaybackDevice(); }, {"audio StopPlayback"}},
    };
    return cases;
}

class MediaOpsTable : public MediaOpsTest, public ::testing::WithParamInterface<OpCase>
{
};

TEST_P(MediaOpsTable, ReachesTheRightObjectOfTheLibrary)
{
    GetParam().run(m_frame);
    EXPECT_EQ(TheMachine().journal, GetParam().journal);
}

INSTANTIATE_TEST_SUITE_P(Operations, MediaOpsTable, ::testing::ValuesIn(OpCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MediaOpsTest, DeviceCountsAndTheAudioEngineFollowTheLibrary)
{
    TheMachine().cameras = 3;
    TheMachine().captureDevices = {QStringLiteral("Mic A"), QStringLiteral("Mic B")};
    TheMachine().playbackDevices.clear();
    EXPECT_EQ(m_frame.GetCameraCount(), 3);
    EXPECT_EQ(m_frame.GetCaptureDeviceCount(), 2);
    EXPECT_EQ(m_frame.GetPlaybackDeviceCount(), 0);
    EXPECT_TRUE(m_frame.HasAudioEngine());

    // Closing the devices releases the channels and with them the audio engine.
    m_frame.ExitMedia();
    EXPECT_FALSE(m_frame.HasAudioEngine());
    EXPECT_EQ(m_media->Channel(0), nullptr);
    TheMachine().journal.clear();
    m_frame.SelectCaptureDevice(0);
    m_frame.SetOwnTransmission(true);
    EXPECT_TRUE(TheMachine().journal.isEmpty());
}

TEST_F(MediaOpsTest, UnpluggedCameraStopsItsCapture)
{
    static_cast<FakeMedia::Channel *>(m_media->Channel(0))->capture.deviceOk = false;
    m_frame.DropRemovedCaptures();
    EXPECT_EQ(TheMachine().journal, QStringList{"capture0 StopCapture"});
}

TEST_F(MediaOpsTest, NetworkSamplesComeFromChannelZero)
{
    auto *channel = static_cast<FakeMedia::Channel *>(m_media->Channel(0));
    channel->netSamples = QByteArray::fromHex("f003" "20030000" "f803" "2c010000");
    const std::vector<uint8_t> samples = m_frame.QueryNetSamples();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(samples.data()), int(samples.size())),
              channel->netSamples);
}

TEST_F(MediaOpsTest, CapturesStartAndAreMarkedActive)
{
    m_frame.StartVideoCapture();
    EXPECT_TRUE(TheMachine().journal.contains("capture0 Start 0"));
    EXPECT_NE(m_media->VideoCaptureBits() & 1, 0);
    m_frame.MarkCapturesActive();
    EXPECT_NE(m_media->VideoCaptureBits() & 1, 0);
}

// Without a media manager (and outside a room) every operation is harmless and answers none.
TEST(MediaOpsWithoutMedia, AnswerNothingAndDoNothing)
{
    CConfigManger::Instance();
    XMediaManager *saved = g_pMediaManager;
    g_pMediaManager = nullptr;
    XMainFrame frame(nullptr, nullptr);
    NoRecorder recorder;
    frame.OpenMediaSource(1010, 1);
    frame.CloseMediaSource(1010);
    frame.StartUserAudio(1008, 1);
    frame.StopUserAudio(1008);
    frame.SetOwnTransmission(true);
    frame.StartVideoCapture();
    frame.MarkCapturesActive();
    frame.ExitMedia();
    frame.SetChannelRecordHandler(0, &recorder);
    frame.SelectCaptureDevice(0);
    frame.StopCaptureDevice();
    frame.SelectPlaybackDevice(-2);
    frame.StopPlaybackDevice();
    const uint8_t block[4] = {};
    frame.DeliverDeviceParams(block, sizeof block);
    frame.PlaySoundEffect('2');
    frame.StopSoundEffect();
    frame.ReleaseMediaPlayer();
    frame.StopMediaPlay();
    EXPECT_TRUE(frame.QueryNetSamples().empty());
    EXPECT_EQ(frame.GetCameraCount(), 0);
    EXPECT_EQ(frame.GetCaptureDeviceCount(), 0);
    EXPECT_EQ(frame.GetPlaybackDeviceCount(), 0);
    EXPECT_EQ(frame.DropRemovedCaptures(), 0);
    EXPECT_FALSE(frame.HasAudioEngine());
    EXPECT_FALSE(frame.HasMediaPlayWindow());
    EXPECT_FALSE(frame.StartBroadcast());
    EXPECT_EQ(frame.GetSoundEffects(), nullptr);
    EXPECT_TRUE(frame.NoteLines().isEmpty());
    g_pMediaManager = saved;
}

// The endpoint ids are those of the multimedia device list; an unknown id has no index.
TEST(MediaOpsEndpoints, IdsAndIndicesRoundTrip)
{
    CConfigManger::Instance();
    XMainFrame frame(nullptr, nullptr);
    struct Flow
    {
        int flow;
        qsizetype devices;
    };
    for (const Flow f : {Flow{1, QMediaDevices::audioInputs().size()},
                         Flow{2, QMediaDevices::audioOutputs().size()}}) {
        for (int i = 0; i < int(f.devices); ++i) {
            const QString id = frame.AudioEndpointId(f.flow, i);
            EXPECT_FALSE(id.isEmpty());
            EXPECT_EQ(frame.AudioEndpointIndex(f.flow, id), i);
        }
        EXPECT_TRUE(frame.AudioEndpointId(f.flow, int(f.devices)).isEmpty());
        EXPECT_TRUE(frame.AudioEndpointId(f.flow, -1).isEmpty());
        EXPECT_EQ(frame.AudioEndpointIndex(f.flow, QStringLiteral("no-such-endpoint")), -2);
    }
}

// ---- In a room of the loopback service --------------------------------------------------

// The loopback controller's fixture (its own media manager, the shipped scenario).
class MediaRoomTest : public XMainFrameLoopbackTest
{
protected:

    // Logs in and opens the room; the media channels log in with the room's work.
    void Enter(const QString &name, const QString &password, uint8_t role)
    {
        ASSERT_EQ(LogInToOpenConf(*m_frame, name, password, role), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_media.OwnMediaId() != 0; }, 10000));
        m_frame->GetRoomWindow()->SetMessageBox(
            [this](const QString &, const QString &text, unsigned, unsigned, QWidget *, bool) {
                m_boxes << text;
                return IDOK;
            });
    }

    int SentCount(uint16_t code) const
    {
        int n = 0;
        for (const auto &sent : Service().SentCommands())
            n += sent.code == code ? 1 : 0;
        return n;
    }

    QStringList m_boxes;
};

// The chair chooses a media file (the format test's clip that ships with the program): it is
// broadcast on his channel 7, the media share starts and the controller keeps the broadcast id
// and the channel user until the player is released.
TEST_F(MediaRoomTest, ChairBroadcastsAMediaFileUntilThePlayerIsReleased)
{
    Enter("chair", "chair123", 2);
    CDlgMediaPlay *play = m_frame->GetMediaPlayWindow();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(m_frame->HasMediaPlayWindow());
    int chosen = 0;
    const QString clip = Paths::ExecutableDir() + QStringLiteral("test.mp4");
    play->SetFileChooser([&](QWidget *) {
        ++chosen;
        return clip;
    });
    const uint16_t self = m_frame->GetSelfUserId();
    ASSERT_NE(self, 0);

    m_frame->GetRoomWindow()->OnCommand(CQVClientDlg::IdShareMedia);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(play->IsBroadcasting());
    EXPECT_EQ(play->FileName(), QStringLiteral("test.mp4"));
    EXPECT_EQ(RecordText::Wide(play->Params().path), clip);
    EXPECT_EQ(play->Params().notifyMessage, MediaPlayParams::kNotifyMessage);
    EXPECT_EQ(m_frame->m_wBroadcastVideoId, self + 7);
    EXPECT_EQ(m_frame->m_wMediaChannelUser, self);
    EXPECT_EQ(m_frame->Conference().State().mediaShareState, 1);
    EXPECT_EQ(SentCount(SUBCOMMAND_MEDIA), 1);
    EXPECT_EQ(m_frame->GetRoomWindow()->CurrentRecord().mainDisplay, 8);
    EXPECT_TRUE(m_boxes.isEmpty());

    m_frame->ReleaseMediaPlayer();
    EXPECT_FALSE(play->IsBroadcasting());
    EXPECT_FALSE(play->HasFileSource());
    EXPECT_TRUE(play->FileName().isEmpty());
    EXPECT_EQ(m_frame->m_wBroadcastVideoId, 0);
    EXPECT_EQ(m_frame->m_wMediaChannelUser, 0);
}

// The counter clip plays in the chair's own media-play window: its pictures advance, a seek to
// the middle from the control panel lands there, pausing holds the picture, and the panel
// floats over the bottom of the picture while the pointer is there.
TEST_F(MediaRoomTest, ChairsMediaFilePlaysSeeksAndShowsItsPanel)
{
    Enter("chair", "chair123", 2);
    CDlgMediaPlay *play = m_frame->GetMediaPlayWindow();
    ASSERT_NE(play, nullptr);
    const QString clip = Paths::ExecutableDir() + QStringLiteral("counter.mp4");
    play->SetFileChooser([clip](QWidget *) { return clip; });
    m_frame->GetRoomWindow()->OnCommand(CQVClientDlg::IdShareMedia);
    ASSERT_TRUE(play->IsBroadcasting());
    const auto number = [play] {
        const auto counter = LoopbackFrameCounter::Read(play->CurrentPicture());
        return counter ? int(*counter) : -1;
    };
    ASSERT_TRUE(TestSupport::WaitFor([&] { return number() >= 0; }, 10000));
    const int early = number();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return number() > early; }, 10000));
    CDlgMediaControl *panel = play->Panel();
    EXPECT_EQ(panel->DurationText(), QLatin1String("00:00:10"));

    // The clip shows 15 pictures a second: the middle (5 s) is picture 75. A loaded machine
    // may have played it far on before its first pictures were read: then it goes back to the
    // start first, from where the middle is a jump again.
    if (number() >= 45) {
        panel->OnSeekReleased(0);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return number() >= 0 && number() < 45; }, 10000))
            << number();
    }
    ASSERT_LT(number(), 45) << "the clip is past the middle before the seek";
    QElapsedTimer sinceSeek;
    sinceSeek.start();
    panel->OnSeekReleased(CDlgMediaControl::kSeekRange / 2);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return number() >= 60; }, 10000));
    const double shownAt = number() / 15.0;
    EXPECT_NEAR(shownAt, 5.0, 1.0 + sinceSeek.elapsed() / 1000.0);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return panel->PositionText() >= QLatin1String("00:00:05"); }, 10000));
    EXPECT_LE(panel->PositionText(), QLatin1String("00:00:07"));

    play->Pause();
    // Once the pictures on their way have come, the clip stands still.
    EXPECT_TRUE(TestSupport::WaitSteady([&] { return number(); }, 700, 10000)) << number();
    const int paused = number();
    play->Resume();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return number() > paused; }, 10000));

    // The pointer over the bottom of the picture brings the panel, over pictures drawn for the
    // window's size (until the next ones come, the last one stands where the old size put it).
    // The room's layout may give the window its own size back meanwhile: the scenario's
    // opening joins are laid out first (a loaded machine takes them in late, and each lays the
    // windows out again), and the picture looked at is one drawn for the size the window has.
    ASSERT_TRUE(WaitVideosShown({1000, 1008, 1016}, 20000));
    const int beforeResize = number();
    play->resize(800, 450);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return number() >= beforeResize + 2; }, 10000));
    ASSERT_TRUE(play->HasVideoArrived());
    play->TrackPointer(QPoint(play->width() / 2, play->height() - 30));
    ASSERT_TRUE(panel->isVisible());
    const auto drawnForItsSize = [play] {
        const QRect target = play->CurrentPictureTarget();
        return target.isEmpty() || target == play->rect();
    };
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] {
            return TestSupport::WaitSettled(play) && TestSupport::WaitSettled(panel)
                   && drawnForItsSize();
        },
        10000))
        << "the picture drawn at " << play->CurrentPictureTarget().width() << "x"
        << play->CurrentPictureTarget().height() << " in a window of " << play->width() << "x"
        << play->height();
    const QImage plain = Picture::Normalised(play->grab().toImage());
    QImage shot = plain;
    const QRect panelRect(panel->geometry().topLeft() - play->mapToGlobal(QPoint(0, 0)),
                          panel->size());
    {
        QPainter painter(&shot);
        painter.drawImage(panelRect.topLeft(), panel->grab().toImage());
    }
    shot = Picture::Save(shot, QStringLiteral("media-play-panel.png"));
    // The room's layout may have given the window its own size again meanwhile: the panel
    // keeps to whatever size the window has.
    const QSize size = shot.size();
    EXPECT_EQ(panelRect, QRect(10, size.height() - 15 - 90, size.width() - 20, 90));
    // The clip above the panel, the dark bar with its texts and buttons over the bottom.
    EXPECT_TRUE(Picture::ShowsVideo(shot, QRect(0, 40, size.width(), panelRect.top() - 45)));
    // The bar darkens the picture under it.
    const auto brightness = [](const QImage &image, const QRect &rect) {
        double sum = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                sum += qGray(image.pixel(x, y));
        }
        return sum / (rect.width() * rect.height());
    };
    const QRect strip(panelRect.left() + 200, panelRect.top() + 2, 160, 12);
    EXPECT_LT(brightness(shot, strip), 0.5 * brightness(plain, strip));
    EXPECT_TRUE(Picture::ShowsDetail(shot, QRect(panelRect.left() + 16, panelRect.bottom() - 30,
                                                 65, 20)));
    play->TrackPointer(QPoint(400, 100));
    EXPECT_FALSE(panel->isVisible());

    m_frame->ReleaseMediaPlayer();
    EXPECT_FALSE(play->IsBroadcasting());
}

// A participant who is not in conference mode 2 is not asked for a file.
TEST_F(MediaRoomTest, NoFileIsAskedForOutsideModeTwo)
{
    Enter("user", "user123", 0);
    CDlgMediaPlay *play = m_frame->GetMediaPlayWindow();
    ASSERT_NE(play, nullptr);
    int chosen = 0;
    play->SetFileChooser([&](QWidget *) {
        ++chosen;
        return QStringLiteral("/videos/talk.mp4");
    });
    EXPECT_FALSE(m_frame->StartBroadcast());
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(SentCount(SUBCOMMAND_MEDIA), 0);
}

// A cancelled choice, a path longer than the library takes and a file the library cannot open
// start nothing; all but the cancel say so.
TEST_F(MediaRoomTest, CancelledOverlongOrUnplayableChoiceStartsNothing)
{
    Enter("chair", "chair123", 2);
    CDlgMediaPlay *play = m_frame->GetMediaPlayWindow();
    ASSERT_NE(play, nullptr);
    QTemporaryDir dir;
    const QString notMedia = dir.filePath(QStringLiteral("notes.mp4"));
    ASSERT_TRUE(TestSupport::WriteFile(notMedia, QByteArray("meeting notes\n").repeated(64)));
    struct Case
    {
        const char *name;
        QString path;
        int boxes;
    };
    const std::vector<Case> cases = {
        {"Cancelled", QString(), 0},
        {"PathTooLong", QStringLiteral("/") + QString(255, QLatin1Char('a')), 1},
        {"MissingFile", dir.filePath(QStringLiteral("gone.mp4")), 1},
        {"NotAMediaFile", notMedia, 1},
    };
    for (const Case &c : cases) {
        m_boxes.clear();
        play->SetFileChooser([&](QWidget *) { return c.path; });
        EXPECT_FALSE(m_frame->StartBroadcast()) << c.name;
        EXPECT_FALSE(play->IsBroadcasting()) << c.name;
        EXPECT_EQ(m_boxes.size(), c.boxes) << c.name;
        EXPECT_EQ(m_frame->m_wBroadcastVideoId, 0) << c.name;
        EXPECT_EQ(SentCount(SUBCOMMAND_MEDIA), 0) << c.name;
    }
}

// Effects from other participants play locally, write their notice and send nothing back.
TEST_F(MediaRoomTest, SoundEffectsOfOthersPlayWithoutAnswer)
{
    Enter("user", "user123", 0);
    CSoundEffects *sounds = m_frame->GetSoundEffects();
    ASSERT_NE(sounds, nullptr);
    QStringList played;
    sounds->SetSoundPlayer([&](const QString &path) {
        played << path;
        return true;
    });
    const int sentBefore = SentCount(CSoundEffects::kSoundCommand);
    const int notesBefore = int(m_frame->NoteLines().size());
    CDlgChatShow *history = m_frame->GetRoomWindow()->GetUserList()->Chat()->History();
    const size_t linesBefore = history->Entries().size();
    m_frame->PlaySoundEffect('2');
    EXPECT_EQ(sounds->Current(), CSoundEffects::Applause);
    EXPECT_EQ(played, QStringList{g_AppInfo.strSoundFiles[0]});
    // The notice is a line of the chat history, not of the system messages.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return history->Entries().size() > linesBefore; },
                                     10000));
    EXPECT_TRUE(history->Entries().back().notice);
    EXPECT_EQ(m_frame->NoteLines().size(), notesBefore);
    m_frame->PlaySoundEffect('7');   // not an effect
    EXPECT_EQ(sounds->Current(), CSoundEffects::Applause);
    m_frame->StopSoundEffect();
    EXPECT_EQ(sounds->Current(), CSoundEffects::None);
    EXPECT_EQ(played.last(), QString());
    EXPECT_EQ(SentCount(CSoundEffects::kSoundCommand), sentBefore);
    // The effects belong to the room and end with it.
    m_frame->CloseRoom(false);
    EXPECT_EQ(m_frame->GetSoundEffects(), nullptr);
}

// A broadcast media file ends when the connection is lost and when the room closes: the
// others learn it and the player lets the file go.
struct MediaEndCase
{
    const char *name;
    bool closeRoom;
};

class MediaShareEnd : public MediaRoomTest, public ::testing::WithParamInterface<MediaEndCase>
{
};

TEST_P(MediaShareEnd, StopsTheBroadcastAndTellsTheOthers)
{
    const MediaEndCase c = GetParam();
    Enter("chair", "chair123", 2);
    CDlgMediaPlay *play = m_frame->GetMediaPlayWindow();
    ASSERT_NE(play, nullptr);
    // The shipped test clip: the media library plays only a file it can open.
    const QString clip = Paths::ExecutableDir() + QStringLiteral("test.mp4");
    play->SetFileChooser([clip](QWidget *) { return clip; });
    m_frame->GetRoomWindow()->OnCommand(CQVClientDlg::IdShareMedia);
    ASSERT_TRUE(play->IsBroadcasting());
    ASSERT_EQ(SentCount(SUBCOMMAND_MEDIA), 1);

    if (c.closeRoom) {
        m_frame->StopWork();
    } else {
        m_frame->SetConnectionLost(true);
        m_frame->SuspendWork();
    }
    EXPECT_FALSE(play->IsBroadcasting()) << c.name;
    EXPECT_EQ(m_frame->Conference().State().mediaShareState, 0) << c.name;
    EXPECT_EQ(m_frame->m_wMediaChannelUser, 0) << c.name;
    Service().WaitIdle(0);
    std::vector<QByteArray> media;
    for (const auto &sent : Service().SentCommands()) {
        if (sent.code == SUBCOMMAND_MEDIA)
            media.push_back(sent.data);
    }
    ASSERT_EQ(media.size(), 2u) << c.name;
    EXPECT_EQ(media.back().at(0), 0) << c.name << ": the share ended";
}

INSTANTIATE_TEST_SUITE_P(Ends, MediaShareEnd,
                         ::testing::Values(MediaEndCase{"connection lost", false},
                                           MediaEndCase{"room closed", true}));

} // namespace
