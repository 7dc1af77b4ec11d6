// The sound of a local recording made in a room on the loopback service with the real
// controller: a simulated participant speaks while the room records; the MP4 file that the
// muxer makes carries an AAC stream as long as the pictures, with his voice in it, or silence
// while the room's speaker is muted.
#include "support/RecordingRoomFixture.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "interfaces/IAudioEngine.h"
#include "record/RecordController.h"
#include "record/RecordFileNames.h"
#include "room/DlgStatusBar.h"
#include "support/FakeRecordHandler.h"
#include "support/MediaTestSupport.h"
#include "support/RecordTestSupport.h"
#include "ui/QvPngButton.h"
#include "video/XLayoutManager.h"
#include "controller/XMainFrameVideo.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct DecodedSound
{
    std::int64_t samples = 0;
    double rms = 0;     // of every decoded sample, full scale 1.0
};

// Decodes the audio stream of a media file with libavcodec and measures its level; samples 0
// when the file has no audio stream that decodes.
DecodedSound DecodeSound(const QString &path)
{
    DecodedSound result;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return result;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> format(
        raw, [](AVFormatContext *f) { avformat_close_input(&f); });
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return result;
    const AVCodec *codec = nullptr;
    const int stream =
        av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return result;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> context(
        avcodec_alloc_context3(codec), [](AVCodecContext *c) { avcodec_free_context(&c); });
    if (!context
        || avcodec_parameters_to_context(context.get(), format->streams[stream]->codecpar) < 0
        || avcodec_open2(context.get(), codec, nullptr) < 0)
        return result;
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(
        av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(),
                                                        [](AVFrame *f) { av_frame_free(&f); });
    double sum = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
            // The AAC decoder gives planar floats; the first channel is enough.
            if (frame->format != AV_SAMPLE_FMT_FLTP)
                continue;
            const auto *samples = reinterpret_cast<const float *>(frame->data[0]);
            for (int i = 0; i < frame->nb_samples; ++i)
                sum += double(samples[i]) * samples[i];
            result.samples += frame->nb_samples;
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(context.get(), nullptr);
    drain();
    if (result.samples)
        result.rms = std::sqrt(sum / double(result.samples));
    return result;
}

class RoomRecordingSoundTest : public RecordingRoomTest
{
protected:
    // Records for a few seconds through the status bar while Alice holds the
    // floor; the MP4 file the muxer made, empty when there is none.
    QString RecordWhileAliceSpeaks()
    {
        // Alice shows in a window, so the room receives her, and she speaks.
        XLayoutManager &layout = m_frame->GetVideo()->Layout();
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] { return layout.IndexOfMediaId(0, kAlice) >= 0; }, 10000));
        Service().GrantFloor(kOpenConf, kAlice);
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] {
                const auto alice = Service().FindParticipant(kAlice);
                return alice && alice->floorState == 2;
            },
            10000));

        // The room makes its recorder at the first start and keeps it.
        m_room->SetRecordSetup([this](XRecordController &controller) { m_recorder = &controller; });
        // The room menu's record item starts it through the status bar; the bar's recording
        // panel stops it.
        QElapsedTimer recording;
        recording.start();
        m_room->GetStatusBar()->StartLocalRecord();
        if (!m_room->IsLocalRecording() || !m_recorder) {
            ADD_FAILURE() << "the recording did not start";
            return {};
        }
        QElapsedTimer running;
        running.start();
        if (const auto recorded = RecordTest::RecordUntilPicture(*m_recorder, 3000); !recorded) {
            ADD_FAILURE() << recorded.message();
            return {};
        }
        m_runningSeconds = running.elapsed() / 1000.0;
        m_room->GetStatusBar()->RecordButton()->click();
        m_recordedSeconds = recording.elapsed() / 1000.0;
        EXPECT_FALSE(m_room->IsLocalRecording());
        const QString mp4 = m_recorder->CurrentFileName();
        // The muxer runs on its own: it is done when the MP4 is there and both sources are gone.
        const bool muxed = TestSupport::WaitFor(
            [&] {
                return QFileInfo::exists(mp4)
                       && !QFileInfo::exists(RecordFileNames::H264PathFor(mp4))
                       && !QFileInfo::exists(RecordFileNames::AacPathFor(mp4));
            },
            30000);
        EXPECT_TRUE(muxed) << qPrintable(mp4);
        return muxed ? mp4 : QString();
    }

    XRecordController *m_recorder = nullptr;
    double m_runningSeconds = 0;   // from the start's return to the stop: the least recorded
    double m_recordedSeconds = 0;  // from before the start to after the stop: the most
};

} // namespace

TEST_F(RoomRecordingSoundTest, TheRecordingCarriesWhatTheRoomPlays)
{
    // The status bar gets the audio engine once the media server is connected.
    CDlgStatusBar *bar = m_room->GetStatusBar();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return bar->GetAudioControl() != nullptr; }, 15000));
    IAudioEngine *engine = bar->GetAudioControl();
    const struct
    {
        const char *what;
        bool muted;
    } cases[] = {
        {"a participant speaks", false},
        {"the speaker is muted", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t muted = 0;
        ASSERT_TRUE(engine->GetOption(IAudioEngine::OptionSpeakerMute, &muted));
        if ((muted != 0) != c.muted)
            bar->OnCommand(CDlgStatusBar::IdSpeaker);
        ASSERT_TRUE(engine->GetOption(IAudioEngine::OptionSpeakerMute, &muted));
        ASSERT_EQ(muted != 0, c.muted);

        const QString mp4 = RecordWhileAliceSpeaks();
        ASSERT_FALSE(mp4.isEmpty());
        const auto streams = MediaTest::Probe(mp4);
        ASSERT_EQ(streams.size(), 2u);
        const auto &video = streams[0].codec == "h264" ? streams[0] : streams[1];
        const auto &audio = streams[0].codec == "aac" ? streams[0] : streams[1];
        ASSERT_EQ(video.codec, QStringLiteral("h264"));
        ASSERT_EQ(audio.codec, QStringLiteral("aac"));
        ASSERT_GT(video.frameRate, 0);
        // The pictures last as long as the recording ran, also where a busy machine took
        // fewer of them; the sound as long as the pictures, and no longer than the recording
        // ran. The sound stops before the pictures when the recording ends; what had not come
        // by then is silence, to the stop. A busy machine's playback runs behind and catches up
        // while it records: the sound on its way at the start (up to half a second) comes on
        // top.
        const double frame = 1.0 / video.frameRate + 1024.0 / 16000;
        const double onItsWay = 0.5;
        EXPECT_GE(video.duration, m_runningSeconds)
            << "video " << video.duration << " s, audio " << audio.duration << " s";
        EXPECT_LE(video.duration, m_recordedSeconds + 1.0 / video.frameRate)
            << "recorded " << m_recordedSeconds << " s, video " << video.duration << " s";
        EXPECT_GE(audio.duration, video.duration - frame)
            << "video " << video.duration << " s, audio " << audio.duration << " s";
        EXPECT_LE(audio.duration, m_recordedSeconds + frame + onItsWay)
            << "recorded " << m_recordedSeconds << " s, audio " << audio.duration << " s";

        const DecodedSound sound = DecodeSound(mp4);
        EXPECT_GT(sound.samples, std::int64_t(16000 * (video.duration - frame)));
        if (c.muted)
            EXPECT_LT(sound.rms, 0.001);
        else
            EXPECT_GT(sound.rms, 0.02);
    }
}

// The controller registers the recorder with several channels: the sound comes once, at the
// clock's pace (never ahead of it), as long as any channel holds the recorder, and not at all
// once none does.
TEST_F(RoomRecordingSoundTest, OneRecorderOnSeveralChannelsHearsTheRoomOnceUntilReleased)
{
    XMediaManager *media = m_frame->GetMediaManager();
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return media->Channel(0) != nullptr; }, 15000));
    std::vector<int> channels{0};
    for (int c = 1; c < 8; ++c) {
        if (media->Channel(c))
            channels.push_back(c);
    }
    ASSERT_GE(channels.size(), 2u) << "the room has a channel besides channel 0";

    FakeRecordHandler recorder;
    QElapsedTimer clock;
    clock.start();
    for (int c : channels)
        m_frame->SetChannelRecordHandler(c, &recorder);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return recorder.Blocks() >= 25; }, 10000));
    // A block is handed over when its 20 ms are due: one at the start, then one per 20 ms.
    const int blocks = recorder.Blocks();
    EXPECT_LE(blocks, clock.elapsed() / 20 + 1);
    EXPECT_EQ(recorder.OddBlocks(), 0);
    EXPECT_EQ(recorder.ExtraBlocks(), 0);

    // Released by channel 0 only: the others still hold it.
    m_frame->SetChannelRecordHandler(0, nullptr);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return recorder.Blocks() > blocks + 5; }, 10000));

    for (int c : channels)
        m_frame->SetChannelRecordHandler(c, nullptr);
    const int released = recorder.Blocks();
    TestSupport::WaitFor([] { return false; }, 300);
    EXPECT_EQ(recorder.Blocks(), released);
}
