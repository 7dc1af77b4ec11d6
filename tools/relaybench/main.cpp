// CPU cost of the loopback server's media forwarding: 16 clients in one conference, each
// sending a 640x360 H.264 stream at 30 pictures per second through the server process, which
// forwards every stream to the 15 others. Reported as the server's CPU time per forwarded
// stream-second, beside what decoding (and converting) the same stream costs with FFmpeg in
// the same run, which is what each receiving client pays per stream.
//
//   relaybench [--seconds N]       (1..60, default 5; 127.0.0.1 only)

#include "LoopbackFrameCounter.h"
#include "LoopbackLink.h"
#include "LoopbackRemote.h"
#include "TestPicture.h"
#include "DecodedPicture.h"
#include "VideoDecoder.h"
#include "interfaces/VideoPictureImage.h"
#include "VideoEncoder.h"

#include "../common/BenchStream.h"


#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kClients = 16;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrameRate = 30;
constexpr uint32_t kConf = 10001;

using Clock = std::chrono::steady_clock;

// CPU seconds (user + system) of a process, from /proc.
double ProcessCpuSeconds(qint64 pid)
{
    FILE *file = std::fopen(QStringLiteral("/proc/%1/stat").arg(pid).toLatin1().constData(), "r");
    if (!file)
        return -1;
    char buffer[1024] = {};
    const size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, file);
    std::fclose(file);
    // Fields after the command name (which ends with ')'): state is field 3, utime 14, stime 15.
    const char *p = std::strrchr(buffer, ')');
    if (!p || size_t(p - buffer) >= n)
        return -1;
    unsigned long utime = 0;
    unsigned long stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// One second of the test picture with its frame counter, as H.264 packets.
std::vector<QByteArray> EncodeStream()
{
    return Bench::EncodeTestStream(QSize(kWidth, kHeight), kFrameRate, kFrameRate,
                                   QStringLiteral("relaybench"));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int seconds = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toInt();
        else {
            std::fprintf(stderr, "usage: relaybench [--seconds N]\n");
            return 2;
        }
    }
    seconds = std::clamp(seconds, 1, 60);

    const std::vector<QByteArray> packets = EncodeStream();
    if (packets.empty()) {
        std::fprintf(stderr, "relaybench: no H.264 encoder\n");
        return 1;
    }
    qint64 streamBytes = 0;
    for (const QByteArray &p : packets)
        streamBytes += p.size();

    QProcess server;
    server.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/loopbackserver"));
    server.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start();
    QByteArray out;
    while (server.waitForReadyRead(10000) && !out.contains('\n'))
        out += server.readAllStandardOutput();
    const qsizetype colon = out.indexOf(':');
    const uint16_t port = colon > 0 ? uint16_t(out.mid(colon + 1).trimmed().toUInt()) : 0;
    if (!out.startsWith("listening on 127.0.0.1:") || port == 0) {
        std::fprintf(stderr, "relaybench: the loopback server did not start\n");
        return 1;
    }

    // 16 clients in one conference; each counts the frames it receives.
    std::vector<std::shared_ptr<LoopbackLink>> links;
    std::vector<uint16_t> ids;
    std::atomic<qint64> received{0};
    for (int c = 0; c < kClients; ++c) {
        uint16_t id = 0;
        std::shared_ptr<LoopbackLink> link =
            Bench::LogInUser(port, kConf, QStringLiteral("client %1").arg(c + 1), id);
        if (!link) {
            std::fprintf(stderr, "relaybench: client %d could not log in\n", c);
            return 1;
        }
        LoopbackLink::Handlers handlers;
        handlers.media = [&received](const LoopbackWire::MediaHeader &, const QByteArray &) {
            received.fetch_add(1, std::memory_order_relaxed);
        };
        link->SetHandlers(std::move(handlers));
        links.push_back(link);
        ids.push_back(id);
    }

    // Every client sends its stream at 30 pictures per second for `seconds`.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    received.store(0);
    const double serverBefore = ProcessCpuSeconds(server.processId());
    const auto start = Clock::now();
    const int frames = seconds * kFrameRate;
    qint64 sent = 0;
    for (int frame = 0; frame < frames; ++frame) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000LL / kFrameRate));
        for (int c = 0; c < kClients; ++c) {
            LoopbackWire::MediaHeader header;
            header.mediaId = ids[std::size_t(c)];
            header.width = kWidth;
            header.height = kHeight;
            header.timestampMs = uint32_t(frame * 1000 / kFrameRate);
            if (links[std::size_t(c)]->Send(LoopbackWire::Media,
                                             LoopbackWire::EncodeMedia(
                                                 header, packets[std::size_t(frame) % packets.size()])))
                ++sent;
        }
    }
    // Let the last frames arrive.
    const qint64 expected = sent * (kClients - 1);
    const auto drainUntil = Clock::now() + std::chrono::seconds(2);
    while (received.load() < expected && Clock::now() < drainUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double serverCpu = ProcessCpuSeconds(server.processId()) - serverBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    links.clear();
    server.terminate();
    server.waitForFinished(10000);

    // FFmpeg: decode (and convert to RGB, as a receiving client does) `seconds` seconds of the
    // same stream, each second from its key picture on.
    const double decodeBefore = ThreadCpuSeconds();
    int decoded = 0;
    for (int loop = 0; loop < seconds; ++loop) {
        VideoDecoder fresh;
        for (const QByteArray &packet : packets)
            if (const std::shared_ptr<const DecodedPicture> picture = fresh.Decode(packet))
                decoded += VideoPictureImage(*picture).isNull() ? 0 : 1;
    }
    const double decodeCpu = ThreadCpuSeconds() - decodeBefore;

    const double forwardedStreamSeconds = double(received.load()) / kFrameRate;
    const double serverMs = forwardedStreamSeconds > 0 ? serverCpu * 1000 / forwardedStreamSeconds : 0;
    const double decodeMs = decoded > 0 ? decodeCpu * 1000 / (double(decoded) / kFrameRate) : 0;
    std::printf("relaybench: %d clients, %dx%d at %d/s, H.264 %.0f kbit/s, %d s (%.1f s wall)\n",
                kClients, kWidth, kHeight, kFrameRate,
                double(streamBytes) * 8 / 1000 * kFrameRate / double(packets.size()), seconds,
                wall);
    std::printf("forwarded: %lld of %lld frames (%.1f stream-seconds)\n",
                static_cast<long long>(received.load()), static_cast<long long>(expected),
                forwardedStreamSeconds);
    std::printf("CPU per forwarded stream-second: server %.3f ms, FFmpeg H.264 decode + convert "
                "of the same stream %.3f ms, ratio %.3f\n",
                serverMs, decodeMs, decodeMs > 0 ? serverMs / decodeMs : 0.0);
    return 0;
}
