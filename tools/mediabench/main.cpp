// Received video: 16 other clients of a loopback server each send a 640x360 H.264 stream at 30
// pictures per second (a helper process that this program starts again with --send). This
// process is a client of the same conference: its media library stand-in receives the streams,
// decodes and converts them and hands the pictures to 16 windows through the media manager,
// which paint them (offscreen). Measured in rounds, each followed by the reference, FFmpeg's
// libavcodec decoding the same stream and libswscale converting it to the windows' format:
//   - the pictures each window painted per second (distinct pictures, read from the number
//     that the sender stamps into each one); the round's figure is its slowest window;
//   - the CPU time of this process per received stream-second against the reference's.
//
//   mediabench [--seconds N] [--rounds N]      (N seconds per round, 1..60, default 5;
//                                                rounds 1..20, default 5; 127.0.0.1 only)

#include "LoopbackFrameCounter.h"
#include "LoopbackLink.h"
#include "LoopbackRemote.h"
#include "LoopbackService.h"

#include "../common/BenchStream.h"
#include "TestPicture.h"
#include "VideoEncoder.h"

#include "../common/BenchFigures.h"

#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoRenderer.h"
#include "interfaces/ModuleLoader.h"
#include "media/VideoMessages.h"
#include "media/VideoRenderView.h"
#include "media/XMediaManager.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kStreams = 16;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrameRate = 30;
constexpr int kLoopFrames = 2 * kFrameRate;    // the encoder's key-picture distance
constexpr uint32_t kConf = 10001;
constexpr double kFpsGoal = 29.5;
constexpr double kCpuGoal = 1.15;

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Two seconds of the moving test picture, each picture stamped with its number, as H.264.
std::vector<QByteArray> EncodeStream()
{
    return Bench::EncodeTestStream(QSize(kWidth, kHeight), kFrameRate, kLoopFrames,
                                   QStringLiteral("mediabench"));
}

// ---- The sending clients (the helper process) ----------------------------------------------

// Logs 16 clients in to the server at `port`, prints their user ids on one line and sends
// each one's stream at 30 pictures per second until standard input closes.
int RunSenders(uint16_t port)
{
    const std::vector<QByteArray> packets = EncodeStream();
    if (packets.empty()) {
        std::fprintf(stderr, "mediabench: no H.264 encoder\n");
        return 1;
    }
    std::vector<std::shared_ptr<LoopbackLink>> links;
    std::vector<uint16_t> ids;
    for (int c = 0; c < kStreams; ++c) {
        uint16_t id = 0;
        std::shared_ptr<LoopbackLink> link = Bench::LogInUser(port, kConf, id);
        if (!link) {
            std::fprintf(stderr, "mediabench: sender %d could not log in\n", c);
            return 1;
        }
        links.push_back(link);
        ids.push_back(id);
    }
    std::string line = "ids";
    for (uint16_t id : ids)
        line += ' ' + std::to_string(id);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);

    std::atomic<bool> stop{false};
    std::thread reader([&stop] {
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
        }
        stop.store(true);
    });
    const auto start = Clock::now();
    for (int64_t frame = 0; !stop.load(); ++frame) {
        std::this_thread::sleep_until(start
                                      + std::chrono::microseconds(frame * 1000000 / kFrameRate));
        for (int c = 0; c < kStreams; ++c) {
            LoopbackWire::MediaHeader header;
            header.mediaId = ids[std::size_t(c)];
            header.width = kWidth;
            header.height = kHeight;
            header.timestampMs = uint32_t(frame * 1000 / kFrameRate);
            links[std::size_t(c)]->Send(
                LoopbackWire::Media,
                LoopbackWire::EncodeMedia(header, packets[std::size_t(frame) % packets.size()]));
        }
    }
    reader.join();
    return 0;
}

// ---- The receiving client (this process) ---------------------------------------------------

// A video window that counts the distinct pictures it painted, read from what it painted (the
// window's pixels in the backing store, looked at in place).
class CountingView final : public CVideoRenderView
{
public:
    using CVideoRenderView::CVideoRenderView;
    int64_t painted = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        CVideoRenderView::paintEvent(event);
        if (!RenderTarget().HasFrame() || !backingStore())
            return;
        QPaintDevice *device = backingStore()->paintDevice();
        if (!device || device->devType() != QInternal::Image)
            return;
        const auto *store = static_cast<const QImage *>(device);
        const QRect area(mapTo(window(), QPoint()), size());
        if (store->depth() != 32 || !store->rect().contains(area))
            return;
        const QImage shown(store->constBits() + qsizetype(area.y()) * store->bytesPerLine()
                               + qsizetype(area.x()) * 4,
                           area.width(), area.height(), store->bytesPerLine(), store->format());
        const std::optional<uint32_t> number = LoopbackFrameCounter::Read(shown);
        if (number && number != m_last) {
            m_last = number;
            ++painted;
        }
    }

private:
    std::optional<uint32_t> m_last;
};

// FFmpeg alone, single-threaded: `streams` decoders (one stream gets one thread in FFmpeg's
// own players) each decode `frames` pictures of the stream, one picture of each decoder in turn
// as they arrive here, and each picture is converted to the windows' format into its stream's
// own buffer. With one stream it is the best case of a decoder whose pictures and references
// stay in the processor's cache; with the receiver's sixteen it does the work this process
// cannot leave out. CPU seconds of this thread per stream, or -1.
double ReferenceCpu(const std::vector<QByteArray> &packets, int frames, int streams)
{
    struct Decoder
    {
        AVCodecContext *context = nullptr;
        SwsContext *scale = nullptr;
        std::vector<uint8_t> bgra;
        int decoded = 0;
    };
    std::vector<Decoder> decoders{std::size_t(streams)};
    auto freeAll = qScopeGuard([&decoders] {
        for (Decoder &d : decoders) {
            sws_freeContext(d.scale);
            avcodec_free_context(&d.context);
        }
    });
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return -1;
    for (Decoder &d : decoders) {
        d.context = avcodec_alloc_context3(codec);
        if (!d.context)
            return -1;
        d.context->thread_count = 1;
        if (avcodec_open2(d.context, codec, nullptr) < 0)
            return -1;
        d.bgra.resize(std::size_t(kWidth) * kHeight * 4);
    }
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    const int stride[1] = {kWidth * 4};
    const double before = ThreadCpuSeconds();
    for (int n = 0; n < frames; ++n) {
        const QByteArray &bytes = packets[std::size_t(n) % packets.size()];
        for (Decoder &d : decoders) {
            if (av_new_packet(packet, int(bytes.size())) < 0)
                break;
            std::memcpy(packet->data, bytes.constData(), std::size_t(bytes.size()));
            avcodec_send_packet(d.context, packet);
            av_packet_unref(packet);
            while (avcodec_receive_frame(d.context, frame) == 0) {
                d.scale = sws_getCachedContext(d.scale, frame->width, frame->height,
                                               AVPixelFormat(frame->format), kWidth, kHeight,
                                               AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                               nullptr);
                uint8_t *target[1] = {d.bgra.data()};
                sws_scale(d.scale, frame->data, frame->linesize, 0, frame->height, target,
                          stride);
                ++d.decoded;
                av_frame_unref(frame);
            }
        }
    }
    const double cpu = ThreadCpuSeconds() - before;
    av_packet_free(&packet);
    av_frame_free(&frame);
    for (const Decoder &d : decoders) {
        if (d.decoded != frames)
            return -1;
    }
    return cpu / streams;
}

int RunReceiver(int seconds, int rounds)
{
    const std::vector<QByteArray> packets = EncodeStream();
    if (packets.empty()) {
        std::fprintf(stderr, "mediabench: no H.264 encoder\n");
        return 1;
    }

    QProcess server;
    server.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/loopbackserver"));
    server.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start();
    QByteArray out;
    while (!out.contains('\n') && server.waitForReadyRead(10000))
        out += server.readAllStandardOutput();
    const qsizetype colon = out.indexOf(':');
    const uint16_t port = colon > 0 ? uint16_t(out.mid(colon + 1).trimmed().toUInt()) : 0;
    if (!out.startsWith("listening on 127.0.0.1:") || port == 0) {
        std::fprintf(stderr, "mediabench: the loopback server did not start\n");
        return 1;
    }
    auto stopServer = qScopeGuard([&server] {
        server.terminate();
        server.waitForFinished(10000);
    });

    // This client enters the conference through the server, as the room does.
    CConfigManger::Instance();
    ModuleLoader loader(ModuleKind::CsManager, QString());
    XConfManager conference(CreateModuleObject<ICsManager>(loader), nullptr);
    uint16_t detail = 0;
    if (conference.LoginConf("127.0.0.1", port, kConf, "user", "user123", &detail, 0, 0) != 0) {
        std::fprintf(stderr, "mediabench: could not log in to the loopback server\n");
        return 1;
    }

    QProcess senders;
    senders.setProgram(QCoreApplication::applicationFilePath());
    senders.setArguments({QStringLiteral("--send"), QString::number(port)});
    senders.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    senders.start();
    QByteArray idLine;
    while (!idLine.contains('\n') && senders.waitForReadyRead(20000))
        idLine += senders.readAllStandardOutput();
    auto stopSenders = qScopeGuard([&senders] {
        senders.closeWriteChannel();
        if (!senders.waitForFinished(10000))
            senders.kill();
    });
    const QList<QByteArray> words = idLine.trimmed().split(' ');
    if (words.size() != kStreams + 1 || words.front() != "ids") {
        std::fprintf(stderr, "mediabench: the senders did not start\n");
        return 1;
    }

    QTemporaryDir dir;
    XMediaManager media(CMediaLibrary::Load(QString()),
                        {dir.filePath(QStringLiteral("Client.ini")),
                         dir.filePath(QStringLiteral("ConfigVideo.ini"))});
    if (!media.Library().IsLoaded() || !media.InitModule(nullptr)) {
        std::fprintf(stderr, "mediabench: the media library stand-in did not load\n");
        return 1;
    }
    QWidget room;
    auto *grid = new QGridLayout(&room);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    std::vector<CountingView *> views;
    std::vector<uint16_t> ids;
    for (int i = 0; i < kStreams; ++i) {
        const uint16_t id = uint16_t(words[i + 1].toUInt());
        auto *view = new CountingView(&room);
        view->setFixedSize(kWidth, kHeight);
        view->RenderTarget().SetSourceId(id);
        grid->addWidget(view, i / 4, i % 4);
        views.push_back(view);
        ids.push_back(id);
    }
    room.show();
    IMediaChannel *channel = media.Channel(0);
    for (int i = 0; i < kStreams; ++i) {
        channel->Render(ids[std::size_t(i)], 0, 0, views[std::size_t(i)]->GetSafeHwnd(),
                        WM_VIDEO_ARRIVED);
        if (IVideoRenderer *player = media.GetMediaPlayer(ids[std::size_t(i)]))
            player->SetDisplayRect(0, 0, kWidth, kHeight);
    }
    // Every decoder meets a key picture, the windows have painted.
    RunEventLoop(2500);

    std::vector<double> fps;
    std::vector<double> oursMs;
    std::vector<double> refMs;
    std::vector<double> aloneMs;
    for (int round = 0; round < rounds; ++round) {
        std::vector<int64_t> before;
        for (CountingView *view : views)
            before.push_back(view->painted);
        const double cpu0 = ProcessCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        RunEventLoop(seconds * 1000);
        const double cpu = ProcessCpuSeconds() - cpu0;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        double slowest = 1e9;
        for (int i = 0; i < kStreams; ++i) {
            slowest = std::min(slowest, double(views[std::size_t(i)]->painted
                                               - before[std::size_t(i)])
                                            / elapsed);
        }
        fps.push_back(slowest);
        oursMs.push_back(cpu * 1000 / (kStreams * elapsed));

        const double ref = ReferenceCpu(packets, seconds * kFrameRate, kStreams);
        const double alone = ReferenceCpu(packets, seconds * kFrameRate, 1);
        if (ref < 0 || alone < 0) {
            std::fprintf(stderr, "mediabench: FFmpeg could not decode the stream\n");
            return 1;
        }
        refMs.push_back(ref * 1000 / seconds);
        aloneMs.push_back(alone * 1000 / seconds);
        std::fprintf(stderr, "round %d: slowest window %.2f fps, CPU per stream-second %.2f ms, "
                             "FFmpeg %.2f ms (one stream alone %.2f ms)\n",
                     round + 1, fps.back(), oursMs.back(), refMs.back(), aloneMs.back());
    }
    for (uint16_t id : ids)
        channel->StopRender(id);
    media.Exit();
    conference.Logout();

    Bench::PrintResult("16 received 360p30 H.264 streams, slowest window", "fps",
                       Bench::Summarise(fps), nullptr,
                       ">= " + QByteArray::number(kFpsGoal).toStdString(), 2);
    const Bench::Spread reference = Bench::Summarise(refMs);
    Bench::PrintResult(
        "the same, CPU per stream-second against FFmpeg decoding and converting 16 streams", "ms",
        Bench::Summarise(oursMs), &reference,
        "<= " + QByteArray::number(kCpuGoal).toStdString());
    // The same against one decoder alone, for comparison only.
    const Bench::Spread alone = Bench::Summarise(aloneMs);
    Bench::PrintResult("the same against FFmpeg decoding and converting one stream alone", "ms",
                       Bench::Summarise(oursMs), &alone, "-");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 5;
    int rounds = 5;
    int sendPort = -1;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) {
            seconds = args[++i].toInt();
        } else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = args[++i].toInt();
        } else if (args[i] == QLatin1String("--send") && i + 1 < args.size()) {
            sendPort = args[++i].toInt();
        } else {
            std::fprintf(stderr, "usage: mediabench [--seconds N] [--rounds N]\n");
            return 2;
        }
    }
    if (sendPort > 0 && sendPort < 65536)
        return RunSenders(uint16_t(sendPort));
    return RunReceiver(std::clamp(seconds, 1, 60), std::clamp(rounds, 1, 20));
}
