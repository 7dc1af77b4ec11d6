// CPU cost of showing simulated sources: 16 sources of 640x360 at 30 pictures per second,
// drawn by the media library stand-in and painted into 16 windows (offscreen), against what
// decoding and converting one real 360p30 H.264 stream costs with FFmpeg on the same machine.
//
//   mediabench [--seconds N] [benchmark options]

#include "LoopbackService.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoRenderer.h"
#include "media/VideoMessages.h"
#include "media/VideoRenderView.h"
#include "media/XMediaManager.h"

#include "../common/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSources = 16;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrameRate = 30;
int g_seconds = 5;
double g_standInCost = 0;   // CPU milliseconds per source-second
double g_ffmpegCost = 0;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_StandInSources(benchmark::State &state)
{
    CConfigManger::Instance();
    g_AppInfo.bVideoCapMode = 1;
    Loopback::Conference conference;
    conference.id = 777;
    conference.name = QStringLiteral("Benchmark");
    for (int i = 0; i < kSources; ++i) {
        Loopback::Participant p;
        p.userId = std::uint16_t(8 * (i + 1));
        p.name = QStringLiteral("Source %1").arg(i + 1);
        p.frameRate = kFrameRate;
        conference.participants.push_back(p);
    }
    LoopbackService::Instance().Reset();
    LoopbackService::Instance().AddConference(conference);

    QTemporaryDir dir;
    XMediaManager media(CMediaLibrary::Load(QString()),
                        {dir.filePath(QStringLiteral("Client.ini")),
                         dir.filePath(QStringLiteral("ConfigVideo.ini"))});
    if (!media.Library().IsLoaded() || !media.InitModule(nullptr)) {
        state.SkipWithError("media library stand-in not loaded");
        return;
    }
    QWidget room;
    auto *grid = new QGridLayout(&room);
    std::vector<CVideoRenderView *> views;
    for (int i = 0; i < kSources; ++i) {
        auto *view = new CVideoRenderView(&room);
        view->setFixedSize(kWidth, kHeight);
        view->RenderTarget().SetSourceId(std::uint16_t(8 * (i + 1)));
        grid->addWidget(view, i / 4, i % 4);
        views.push_back(view);
    }
    room.show();
    IMediaChannel *channel = media.Channel(0);
    for (int i = 0; i < kSources; ++i) {
        const std::uint16_t id = std::uint16_t(8 * (i + 1));
        channel->Render(id, 0, 0, views[std::size_t(i)]->GetSafeHwnd(), WM_VIDEO_ARRIVED);
        media.GetMediaPlayer(id)->SetDisplayRect(0, 0, kWidth, kHeight);
    }
    // Settle, then measure. The event loop sleeps between messages, as the client's does.
    RunEventLoop(500);

    for (auto _ : state) {
        std::vector<std::uint64_t> before;
        for (CVideoRenderView *view : views)
            before.push_back(view->RenderTarget().FramesTaken());
        const double cpu0 = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        RunEventLoop(g_seconds * 1000);
        const double seconds = wall.elapsed() / 1000.0;
        const double cpu = CpuSeconds() - cpu0;
        double minFps = 1e9;
        double sumFps = 0;
        for (int i = 0; i < kSources; ++i) {
            const double fps = double(views[std::size_t(i)]->RenderTarget().FramesTaken()
                                      - before[std::size_t(i)])
                               / seconds;
            minFps = std::min(minFps, fps);
            sumFps += fps;
        }
        g_standInCost = cpu * 1000.0 / (kSources * seconds);
        state.counters["fps_min"] = minFps;
        state.counters["fps_mean"] = sumFps / kSources;
        state.counters["cpu_ms_per_source_s"] = g_standInCost;
        state.counters["dropped"] = double(media.FramePoster().DroppedFrames());
    }
    for (int i = 0; i < kSources; ++i)
        channel->StopRender(std::uint16_t(8 * (i + 1)));
    media.Exit();
}

// Encodes the clip once (not measured), then decodes it and converts every picture to the
// window's format (BGRA), single-threaded, as one received stream costs.
void BM_FFmpegDecode360p30(benchmark::State &state)
{
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    const AVCodec *decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!encoder || !decoder) {
        state.SkipWithError("no H.264 encoder or decoder");
        return;
    }
    AVCodecContext *enc = avcodec_alloc_context3(encoder);
    enc->width = kWidth;
    enc->height = kHeight;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, kFrameRate};
    enc->framerate = {kFrameRate, 1};
    enc->bit_rate = 600000;
    enc->gop_size = kFrameRate * 2;
    av_opt_set(enc->priv_data, "preset", "veryfast", 0);
    av_opt_set(enc->priv_data, "tune", "zerolatency", 0);
    if (avcodec_open2(enc, encoder, nullptr) < 0) {
        state.SkipWithError("encoder did not open");
        return;
    }
    std::vector<std::vector<std::uint8_t>> packets;
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    AVPacket *packet = av_packet_alloc();
    const int frames = kFrameRate * g_seconds;
    auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) == 0) {
            packets.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    };
    for (int n = 0; n < frames; ++n) {
        av_frame_make_writable(frame);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                frame->data[0][y * frame->linesize[0] + x] = std::uint8_t(x + y + n * 4);
        }
        for (int y = 0; y < kHeight / 2; ++y) {
            std::memset(frame->data[1] + y * frame->linesize[1], 128 + (y + n) % 64, kWidth / 2);
            std::memset(frame->data[2] + y * frame->linesize[2], 128 - (y + n) % 64, kWidth / 2);
        }
        frame->pts = n;
        avcodec_send_frame(enc, frame);
        drain();
    }
    avcodec_send_frame(enc, nullptr);
    drain();
    avcodec_free_context(&enc);

    for (auto _ : state) {
        AVCodecContext *dec = avcodec_alloc_context3(decoder);
        dec->thread_count = 1;
        avcodec_open2(dec, decoder, nullptr);
        SwsContext *sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight,
                                         AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                         nullptr);
        std::vector<std::uint8_t> bgra(std::size_t(kWidth) * kHeight * 4);
        std::uint8_t *dst[1] = {bgra.data()};
        const int dstStride[1] = {kWidth * 4};
        AVFrame *decoded = av_frame_alloc();
        int pictures = 0;
        auto receive = [&] {
            while (avcodec_receive_frame(dec, decoded) == 0) {
                sws_scale(sws, decoded->data, decoded->linesize, 0, kHeight, dst, dstStride);
                ++pictures;
            }
        };
        const double cpu0 = CpuSeconds();
        for (auto &bytes : packets) {
            av_new_packet(packet, int(bytes.size()));
            std::memcpy(packet->data, bytes.data(), bytes.size());
            avcodec_send_packet(dec, packet);
            av_packet_unref(packet);
            receive();
        }
        avcodec_send_packet(dec, nullptr);
        receive();
        const double cpu = CpuSeconds() - cpu0;
        g_ffmpegCost = cpu * 1000.0 / (double(pictures) / kFrameRate);
        state.counters["pictures"] = pictures;
        state.counters["cpu_ms_per_stream_s"] = g_ffmpegCost;
        av_frame_free(&decoded);
        sws_freeContext(sws);
        avcodec_free_context(&dec);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
}

BENCHMARK(BM_StandInSources)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FFmpegDecode360p30)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RunWidgetBenchmarks(argc, argv, g_seconds);
    if (g_standInCost > 0 && g_ffmpegCost > 0) {
        std::printf("CPU per source-second: stand-in %.2f ms, FFmpeg H.264 360p30 decode + "
                    "convert %.2f ms, ratio %.2f\n",
                    g_standInCost, g_ffmpegCost, g_standInCost / g_ffmpegCost);
    }
    return 0;
}
