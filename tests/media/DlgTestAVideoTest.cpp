// The audio/video test on the media stand-in of the loopback service: microphone test options,
// the speaker test's sound, the format test on the broadcast channel with the shipped clips and
// with missing or unreadable ones, and the camera preview; the camera choice of the
// single-camera mode on the recording fake library.
#include "LoopbackService.h"
#include "support/PictureCheck.h"
#include "support/FakeMediaLibrary.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/IAudioEngine.h"
#include "media/DlgTestAVideo.h"
#include "media/VideoRenderView.h"
#include "media/XMediaManager.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "support/FakeMediaDialogHost.h"
#include "support/MediaTestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/QVBitSlider.h"
#include "ui/StaticVolume.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AvTestOnStandIn : public ::testing::Test
{
protected:
    static constexpr uint16_t kSelf = 2000;

    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        m_saved = g_AppInfo;
        g_AppInfo.bVideoCapMode = 1;
        g_AppInfo.nCurCapVideoID = 0;
        ASSERT_TRUE(LoopbackService::Instance().LoadScenario(
            LoopbackService::DefaultScenarioPath()));
        m_media = std::make_unique<XMediaManager>(
            CMediaLibrary::Load(QString()),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        ASSERT_TRUE(m_media->Library().IsLoaded()) << qPrintable(m_media->Library().ErrorString());
        ASSERT_EQ(m_media->InitModule(nullptr), 1);
        m_media->StartVideoCapture();
        m_media->Login(kSelf, "127.0.0.1", 9000, 0, 0);
        ASSERT_NE(m_media->GetAudioEngine(), nullptr);
        m_host.media = m_media.get();
        m_host.self = kSelf;
        m_dialog = std::make_unique<CDlgTestAVideo>(&m_host);
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_media.reset();
        LoopbackService::Instance().Reset();
        g_AppInfo = m_saved;
    }

    QString FormatText() const
    {
        return static_cast<QLabel *>(m_dialog->GetDlgItem(CDlgTestAVideo::IdFormatText))->text();
    }
    void RunFormatTest()
    {
        m_dialog->ShowCentered();
        m_dialog->OnCommand(CDlgTestAVideo::IdTabFormat);
        ASSERT_EQ(m_dialog->GetPage(), CDlgTestAVideo::PageFormat);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_dialog->IsFormatTestRunning(); }));
        ASSERT_TRUE(m_dialog->IsFormatTestCompleted());
    }
    int32_t Option(uint32_t option) const
    {
        int32_t value = -1;
        m_media->GetAudioEngine()->GetOption(option, &value);
        return value;
    }
    void SetOption(uint32_t option, uint32_t value)
    {
        m_media->GetAudioEngine()->SetOption(option, &value);
    }

    AppSettings m_saved;
    QTemporaryDir m_dir;
    std::unique_ptr<XMediaManager> m_media;
    FakeMediaDialogHost m_host;
    std::unique_ptr<CDlgTestAVideo> m_dialog;
};

} // namespace

class MicTestOptions : public AvTestOnStandIn, public ::testing::WithParamInterface<uint32_t>
{
};

// The switch option is cleared during the microphone test and put back after it, unless it
// was already clear; hearing the own microphone is on during the test only.
TEST_P(MicTestOptions, AreRestoredAfterTheTest)
{
    const uint32_t before = GetParam();
    SetOption(IAudioEngine::OptionMicTestSwitch, before);
    SetOption(IAudioEngine::OptionLocalPlay, 0);
    m_dialog->ShowCentered();
    m_dialog->OnCommand(CDlgTestAVideo::IdMicTest);
    ASSERT_TRUE(m_dialog->IsMicTestRunning());
    EXPECT_EQ(Option(IAudioEngine::OptionMicTestSwitch), 0);
    EXPECT_EQ(Option(IAudioEngine::OptionLocalPlay), 1);
    EXPECT_FALSE(m_dialog->GetDlgItem(CDlgTestAVideo::IdMic)->isEnabled());

    SetOption(IAudioEngine::OptionMicTestSwitch, 0);   // nobody touched it meanwhile
    m_dialog->OnCommand(CDlgTestAVideo::IdMicTest);
    EXPECT_FALSE(m_dialog->IsMicTestRunning());
    EXPECT_EQ(Option(IAudioEngine::OptionMicTestSwitch), int32_t(before));
    EXPECT_EQ(Option(IAudioEngine::OptionLocalPlay), 0);
}

INSTANTIATE_TEST_SUITE_P(Switch, MicTestOptions, ::testing::Values(0u, 3u));

TEST_F(AvTestOnStandIn, LeavingTheAudioPageStopsTheAudioTests)
{
    m_dialog->ShowCentered();
    m_dialog->OnCommand(CDlgTestAVideo::IdSpeakerTest);
    m_dialog->OnCommand(CDlgTestAVideo::IdMicTest);
    ASSERT_TRUE(m_dialog->IsSpeakerTestRunning());
    ASSERT_TRUE(m_dialog->IsMicTestRunning());
    m_dialog->OnCommand(CDlgTestAVideo::IdTabVideo);
    EXPECT_EQ(m_dialog->GetPage(), CDlgTestAVideo::PageVideo);
    EXPECT_FALSE(m_dialog->IsSpeakerTestRunning());
    EXPECT_FALSE(m_dialog->IsMicTestRunning());
    EXPECT_EQ(static_cast<QAbstractButton *>(m_dialog->GetDlgItem(CDlgTestAVideo::IdSpeakerTest))
                  ->text(),
              GetLangString(7709));
}

// Shown again while its tests run (the status bar's test button or the settings' one pressed
// once more), the audio page still shows them running: each button reads "Stop test" and stops
// its test, and the device lists stay fixed until then.
TEST_F(AvTestOnStandIn, ShownAgainItShowsTheRunningTestsAndTheirButtonsStopThem)
{
    m_dialog->ShowCentered();
    m_dialog->OnCommand(CDlgTestAVideo::IdSpeakerTest);
    m_dialog->OnCommand(CDlgTestAVideo::IdMicTest);
    m_dialog->ShowCentered();
    const struct
    {
        int button;
        int list;
        bool (CDlgTestAVideo::*running)() const;
    } tests[] = {
        {CDlgTestAVideo::IdMicTest, CDlgTestAVideo::IdMic, &CDlgTestAVideo::IsMicTestRunning},
        {CDlgTestAVideo::IdSpeakerTest, CDlgTestAVideo::IdSpeaker,
         &CDlgTestAVideo::IsSpeakerTestRunning},
    };
    for (const auto &test : tests) {
        SCOPED_TRACE(test.button);
        ASSERT_TRUE((m_dialog.get()->*test.running)());
        EXPECT_EQ(static_cast<QAbstractButton *>(m_dialog->GetDlgItem(test.button))->text(),
                  GetLangString(7712));
        EXPECT_FALSE(m_dialog->GetDlgItem(test.list)->isEnabled());
        m_dialog->OnCommand(test.button);
        EXPECT_FALSE((m_dialog.get()->*test.running)());
    }
}

// Closed by the window manager, the dialog ends its tests as its close button does: the own
// microphone is no longer heard and the test sound stops.
TEST_F(AvTestOnStandIn, ClosedByTheWindowManagerItEndsItsTests)
{
    SetOption(IAudioEngine::OptionLocalPlay, 0);
    m_dialog->ShowCentered();
    m_dialog->OnCommand(CDlgTestAVideo::IdSpeakerTest);
    m_dialog->OnCommand(CDlgTestAVideo::IdMicTest);
    ASSERT_EQ(Option(IAudioEngine::OptionLocalPlay), 1);
    m_dialog->close();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_FALSE(m_dialog->IsSpeakerTestRunning());
    EXPECT_FALSE(m_dialog->IsMicTestRunning());
    EXPECT_EQ(Option(IAudioEngine::OptionLocalPlay), 0);
}

TEST_F(AvTestOnStandIn, AVolumeSetElsewhereShowsInTheSlider)
{
    m_dialog->ShowCentered();
    SetOption(IAudioEngine::OptionMicVolume, 37);
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        return static_cast<QLabel *>(m_dialog->GetDlgItem(CDlgTestAVideo::IdMicVolumeText))
                   ->text()
               == QStringLiteral("37%");
    }));
}

// The clips that ship beside the program all play.
TEST_F(AvTestOnStandIn, TheFormatTestPlaysEveryShippedClipOnTheBroadcastChannel)
{
    RunFormatTest();
    ASSERT_EQ(m_dialog->FormatEntries().size(), 5u);
    const QStringList journal = LoopbackService::Instance().Journal();
    for (const AvTest::FormatEntry &entry : m_dialog->FormatEntries()) {
        EXPECT_EQ(entry.result, 1) << qPrintable(entry.extension);
        EXPECT_TRUE(journal.contains(QStringLiteral("media StartPlay played %1test.%2")
                                         .arg(Paths::ExecutableDir(), entry.extension)))
            << qPrintable(entry.extension);
    }
    EXPECT_EQ(FormatText(), GetLangString(7742));
    const QImage shot = Picture::Shot(*m_dialog, QStringLiteral("avtest-formats.png"));
    // The result reads under the format image, in the dialog's body.
    QWidget *text = m_dialog->GetDlgItem(CDlgTestAVideo::IdFormatText);
    ASSERT_TRUE(text->isVisible());
    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(text, m_dialog.get()), 3));
    EXPECT_LT(Picture::RectIn(m_dialog->GetDlgItem(CDlgTestAVideo::IdFormatImage),
                              m_dialog.get()).bottom(),
              Picture::RectIn(text, m_dialog.get()).top());
}

struct FormatCase
{
    const char *name;
    QStringList missing;      // clips not there
    QStringList unreadable;   // clips that are no media file
    unsigned text;            // the report's language text
    QString listed;           // the unsupported formats it names
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name;
}

class FormatTestClips : public AvTestOnStandIn, public ::testing::WithParamInterface<FormatCase>
{
};

// A clip that is missing or that the media library cannot open counts as unsupported; the
// others still play, and the report names the unsupported ones and offers a new try.
TEST_P(FormatTestClips, AreReportedUnsupportedWhenTheyCannotPlay)
{
    const FormatCase &c = GetParam();
    QTemporaryDir clips;
    ASSERT_TRUE(clips.isValid());
    for (const AvTest::FormatEntry &entry : AvTest::DefaultFormatEntries()) {
        const QString name = QStringLiteral("test.") + entry.extension;
        if (c.unreadable.contains(entry.extension)) {
            ASSERT_TRUE(TestSupport::WriteFile(clips.filePath(name),
                                               QByteArray("not a media file\n").repeated(64)));
        } else if (!c.missing.contains(entry.extension)) {
            ASSERT_TRUE(QFile::copy(Paths::ExecutableDir() + name, clips.filePath(name)));
        }
    }
    m_dialog->SetTestFileDir(clips.path() + QLatin1Char('/'));

    RunFormatTest();
    for (const AvTest::FormatEntry &entry : m_dialog->FormatEntries()) {
        const bool bad = c.missing.contains(entry.extension)
                         || c.unreadable.contains(entry.extension);
        EXPECT_EQ(entry.result, bad ? 0 : 1) << qPrintable(entry.extension);
    }
    EXPECT_EQ(FormatText(), GetLangString(c.text).replace(QStringLiteral("%s"), c.listed));
    EXPECT_FALSE(FormatText().contains(QLatin1String("%s"))) << qPrintable(FormatText());
    EXPECT_TRUE(FormatText().contains(c.listed)) << qPrintable(FormatText());
    EXPECT_TRUE(m_dialog->GetDlgItem(CDlgTestAVideo::IdFormatStart)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Clips, FormatTestClips,
    ::testing::Values(
        FormatCase{"OneMissing", {QStringLiteral("wmv")}, {}, 7748, QStringLiteral("wmv")},
        FormatCase{"OneUnreadable", {}, {QStringLiteral("mkv")}, 7748, QStringLiteral("mkv")},
        FormatCase{"MissingAndUnreadable",
                   {QStringLiteral("mp4")},
                   {QStringLiteral("mp3")},
                   7748,
                   QStringLiteral("mp4;mp3")},
        FormatCase{"NoneThere",
                   {QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("wmv"),
                    QStringLiteral("mkv"), QStringLiteral("mp3")},
                   {},
                   7745,
                   {}}),
    [](const ::testing::TestParamInfo<FormatCase> &info) { return info.param.name; });

// The speaker test plays the shipped test sound: the audio engine gets its samples from byte
// 44 on, unchanged, in 640-byte pieces.
TEST_F(AvTestOnStandIn, TheSpeakerTestPlaysTheShippedTestSound)
{
    const QString sound = g_AppInfo.strSoundFiles[3];
    ASSERT_TRUE(QFile::exists(sound)) << qPrintable(sound);
    m_dialog->ShowCentered();
    m_dialog->OnCommand(CDlgTestAVideo::IdSpeakerTest);
    ASSERT_TRUE(m_dialog->IsSpeakerTestRunning());
    // A few pieces are played (a loaded machine may run the feed's timer late).
    QElapsedTimer playing;
    playing.start();
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return playing.elapsed() >= 200 && m_dialog->SpeakerPiecesTaken() >= 5; }, 20000))
        << m_dialog->SpeakerPiecesTaken() << " pieces taken";
    m_dialog->OnCommand(CDlgTestAVideo::IdSpeakerTest);
    ASSERT_FALSE(m_dialog->IsSpeakerTestRunning());

    const QStringList played =
        LoopbackService::Instance().Journal().filter(QStringLiteral("audio PcmPlayback"));
    ASSERT_EQ(played.size(), 1);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("bytes=(\\d+) md5=([0-9a-f]+)")).match(played.front());
    ASSERT_TRUE(match.hasMatch()) << qPrintable(played.front());
    const qint64 bytes = match.captured(1).toLongLong();
    EXPECT_GT(bytes, 0);
    EXPECT_EQ(bytes % AvTest::CSpeakerFeed::kPiece, 0);
    QFile file(sound);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(AvTest::CSpeakerFeed::kDataStart));
    const QByteArray samples = file.read(bytes);
    ASSERT_EQ(samples.size(), bytes);
    EXPECT_EQ(QCryptographicHash::hash(samples, QCryptographicHash::Md5).toHex(),
              match.captured(2).toLatin1());
}

TEST_F(AvTestOnStandIn, NoFormatTestWhileAMediaFileIsShared)
{
    m_host.mediaShare = true;
    m_dialog->ShowCentered();
    m_dialog->OnCommand(CDlgTestAVideo::IdTabFormat);
    EXPECT_FALSE(m_dialog->IsFormatTestRunning());
    EXPECT_TRUE(m_dialog->GetDlgItem(CDlgTestAVideo::IdFormatStart)->isVisible());
}

TEST_F(AvTestOnStandIn, TheVideoPageShowsTheOwnCamera)
{
    m_dialog->ShowCentered();
    m_dialog->OnCommand(CDlgTestAVideo::IdTabVideo);
    ASSERT_EQ(m_dialog->PreviewSourceId(), kSelf);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_dialog->Preview()->RenderTarget().FramesTaken() >= 2; }));
    // The own camera's moving picture fills the preview.
    const QImage shot = Picture::Shot(*m_dialog, QStringLiteral("avtest-video.png"));
    ASSERT_TRUE(m_dialog->Preview()->isVisible());
    EXPECT_TRUE(Picture::ShowsVideo(shot, Picture::RectIn(m_dialog->Preview(), m_dialog.get())));

    // The camera switched off releases the preview; the audio page hides it.
    m_dialog->OnCommand(CDlgTestAVideo::IdCameraOn);
    EXPECT_EQ(m_dialog->PreviewSourceId(), 0);
    ASSERT_FALSE(m_host.cameraStates.empty());
    EXPECT_FALSE(m_host.cameraStates.back());
    m_dialog->OnCommand(CDlgTestAVideo::IdCameraOn);
    EXPECT_EQ(m_dialog->PreviewSourceId(), kSelf);
    EXPECT_TRUE(m_host.cameraStates.back());
    m_dialog->OnCommand(CDlgTestAVideo::IdTabAudio);
    EXPECT_EQ(m_dialog->PreviewSourceId(), 0);
}

TEST_F(AvTestOnStandIn, AudioPageScreenshotAndTheDeviceButton)
{
    m_dialog->ShowCentered();
    // The audio page: the device rows and buttons show their captions; no preview.
    const QImage shot = Picture::Shot(*m_dialog, QStringLiteral("avtest-audio.png"));
    for (int id : {CDlgTestAVideo::IdMicLabel, CDlgTestAVideo::IdMicTest,
                   CDlgTestAVideo::IdSpeakerLabel, CDlgTestAVideo::IdSpeakerTest,
                   CDlgTestAVideo::IdDevices}) {
        QWidget *item = m_dialog->GetDlgItem(id);
        ASSERT_TRUE(item->isVisible()) << id;
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(item, m_dialog.get()), 3)) << id;
    }
    EXPECT_FALSE(m_dialog->Preview()->isVisible());
    m_dialog->OnCommand(CDlgTestAVideo::IdDevices);
    EXPECT_EQ(m_host.ownDeviceRequests, 1);
    m_dialog->OnCommand(CDlgTestAVideo::IdClose);
    EXPECT_FALSE(m_dialog->isVisible());
}

// The volume rows in the skin's look at both display scales: the slider's track is the skin's
// accent before the thumb and its line colour after it, with the white thumb between; the level
// meter lights its first bars in the accent and leaves the rest in the line colour. Dragging
// the slider sets the engine's volume.
class AvTestPicture : public AvTestOnStandIn, public ::testing::WithParamInterface<double>
{
protected:
    void SetUp() override
    {
        m_oldScale = g_fExchangePW;
        g_fExchangePW = GetParam();
        CConfigManger::Instance().ClearImageCache();
        AvTestOnStandIn::SetUp();
    }
    void TearDown() override
    {
        AvTestOnStandIn::TearDown();
        g_fExchangePW = m_oldScale;
        CConfigManger::Instance().ClearImageCache();
    }
    double m_oldScale = 1.0;
    // The microphone the test reads: a tone, whose level lights some of the meter's bars.
    MediaTest::TestMicrophone m_microphone;
};

TEST_P(AvTestPicture, VolumeSlidersAndLevelMetersShowTheSkin)
{
    const QColor accent(0x33, 0x85, 0xED);
    const QColor line(0xDD, 0xDD, 0xDD);
    m_dialog->ShowCentered();
    EXPECT_EQ(m_dialog->width(), Scaled(450));
    SetOption(IAudioEngine::OptionMicVolume, 60);
    auto *slider = static_cast<CQVBitSlider *>(m_dialog->GetDlgItem(CDlgTestAVideo::IdMicVolume));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return slider->GetPos() == 60; }));

    auto *meter = static_cast<CStaticVolume *>(m_dialog->GetDlgItem(CDlgTestAVideo::IdMicMeter));
    m_dialog->OnCommand(CDlgTestAVideo::IdMicTest);
    // The test microphone's tone: a level with lit and unlit bars.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return meter->GetLevel() >= 2 && meter->GetLevel() < meter->GetBarCount() - 1; }));
    const int level = meter->GetLevel();
    const QImage shot = Picture::Shot(
        *m_dialog, QStringLiteral("avtest-volume-x%1.png").arg(GetParam()));

    const QRect sliderRect = Picture::RectIn(slider, m_dialog.get());
    const QRect thumb = slider->ThumbRect().translated(sliderRect.topLeft());
    const int middle = sliderRect.center().y();
    EXPECT_TRUE(Picture::Near(shot.pixelColor((sliderRect.left() + thumb.left()) / 2, middle),
                              accent, 8));
    EXPECT_TRUE(Picture::Near(shot.pixelColor((thumb.right() + sliderRect.right() - 7) / 2, middle),
                              line, 8));
    EXPECT_TRUE(Picture::Near(shot.pixelColor(thumb.center()), Qt::white, 8));
    EXPECT_EQ(thumb.width(), Scaled(12));

    const QRect meterRect = Picture::RectIn(meter, m_dialog.get());
    for (int bar = 0; bar < meter->GetBarCount(); ++bar) {
        const QPoint centre =
            CStaticVolume::BarRect(bar, meter->height()).center() + meterRect.topLeft();
        EXPECT_TRUE(Picture::Near(shot.pixelColor(centre), bar < level ? accent : line, 8))
            << "bar " << bar << " of level " << level;
        // Between the bars the meter is white.
        EXPECT_TRUE(Picture::Near(shot.pixelColor(centre + QPoint(Scaled(4), 0)), Qt::white, 8))
            << "gap after bar " << bar;
    }
    m_dialog->OnCommand(CDlgTestAVideo::IdMicTest);
    EXPECT_EQ(meter->GetLevel(), 0);

    // A click near the track's start takes the volume down to what the slider shows.
    const QPointF at(slider->width() / 5, slider->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, slider->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(slider, &click);
    }
    EXPECT_LT(slider->GetPos(), 60);
    EXPECT_EQ(Option(IAudioEngine::OptionMicVolume), slider->GetPos());
    EXPECT_EQ(static_cast<QLabel *>(m_dialog->GetDlgItem(CDlgTestAVideo::IdMicVolumeText))->text(),
              QStringLiteral("%1%").arg(slider->GetPos()));
}

INSTANTIATE_TEST_SUITE_P(Scale, AvTestPicture, ::testing::Values(1.0, 2.0));

// The camera choice on the recording library (three cameras).
class AvTestCameras : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeMedia::ResetMachine();
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        m_saved = g_AppInfo;
        g_AppInfo.nCurCapVideoID = 0;
        FakeMedia::TheMachine().cameras = 3;
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_media.reset();
        g_AppInfo = m_saved;
    }
    void Make(uint8_t singleCamera)
    {
        g_AppInfo.bVideoCapMode = singleCamera;
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_media->SetHost(&m_mediaHost);
        ASSERT_EQ(m_media->InitModule(nullptr), 1);
        m_media->StartVideoCapture();
        m_host.media = m_media.get();
        m_dialog = std::make_unique<CDlgTestAVideo>(&m_host);
        m_dialog->FillCameraList();
    }
    FakeMedia::Channel &Channel0() const
    {
        return *static_cast<FakeMedia::Channel *>(m_media->Channel(0));
    }

    AppSettings m_saved;
    QTemporaryDir m_dir;
    FakeMedia::Host m_mediaHost;
    std::unique_ptr<XMediaManager> m_media;
    FakeMediaDialogHost m_host;
    std::unique_ptr<CDlgTestAVideo> m_dialog;
};

TEST_F(AvTestCameras, SingleCameraModeRestartsChannelZeroWithTheChosenCamera)
{
    Make(1);
    const std::size_t starts = Channel0().capture.starts.size();
    m_dialog->OnCameraChoice(2);
    EXPECT_EQ(Channel0().capture.stops, 1);
    ASSERT_EQ(Channel0().capture.starts.size(), starts + 1);
    EXPECT_EQ(Channel0().capture.starts.back().device, 2);
    EXPECT_EQ(g_AppInfo.nCurCapVideoID, 2);
    EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("VideoParam"),
                                            QStringLiteral("CurCapVideoID"), -1,
                                            m_dir.filePath(QStringLiteral("ConfigVideo.ini"))),
              2);
    // The same camera again restarts nothing.
    m_dialog->OnCameraChoice(2);
    EXPECT_EQ(Channel0().capture.starts.size(), starts + 1);
}

TEST_F(AvTestCameras, TheStatusBarSwitchesTheRememberedCamerasBackOn)
{
    Make(0);
    m_dialog->OnCommand(CDlgTestAVideo::IdCameraOn);   // camera 0 off by hand
    EXPECT_EQ(m_dialog->CameraBits().Current() & 0x07, 0x06);
    m_dialog->SetCamera(false);
    EXPECT_EQ(m_media->VideoCaptureBits() & 0x07, 0);
    EXPECT_FALSE(m_host.cameraStates.back());
    m_dialog->SetCamera(true);
    EXPECT_EQ(m_dialog->CameraBits().Current() & 0x07, 0x06);
    EXPECT_EQ(m_media->VideoCaptureBits() & 0x07, 0x06);
    EXPECT_TRUE(m_host.cameraStates.back());
}
