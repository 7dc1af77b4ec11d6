// Received video in the room's real layouts, on an X screen (run it under Xvfb at 1920x1080):
// 16 other clients of a loopback server each send a 640x360 H.264 stream at 30 pictures per
// second (a helper process that this program starts again with --send). This process is a
// client of the same conference: its media library stand-in receives the streams, decodes,
// scales and converts them and hands them to the room's video windows (CDlgVideo in the layout
// manager). The room's video area is measured as the room gives it: maximised on the
// 1920x1080 screen with its panels (the room's own layout rules, RoomLayout::ComputeNormal) in a
// 4x4 grid (16 streams) and a 2x2 grid (4), and in full screen (the whole 1920x1080) in a 4x4
// grid, a 2x2 grid and one large window (1). Each of these is measured in rounds, each followed
// by two references that this program runs again as players of their own (--player
// plain|lean, ReferencePlayer.h): FFmpeg and X alone showing the same stream at the same window
// sizes and places, converting with libswscale (plain) or libyuv (lean). The lean player is the
// reference the goals are set against: libswscale's one-call conversion is the slowest of the
// ways measured, and a goal against it flatters. Measured:
//   - the pictures each window showed per second (distinct pictures, painted or put on the
//     screen past the backing store: CDlgVideo::PicturesShown); the round's figure is its
//     slowest window;
//   - CPU time per stream-second: this process (or the player) and the X server together, since
//     putting the pictures on the screen is the server's work on both sides, over the pictures
//     shown (by the windows, put by the player) times 30: a side that falls behind on a
//     loaded machine is not credited with the pictures it did not show.
//
//   mediabench [--seconds N] [--rounds N] [--layout max4x4|max2x2|4x4|2x2|large]...
//       N seconds per round (1..60, default 5), rounds 1..20 (default 3); the layouts named
//       (each --layout adds one; one alone to look into it with a profiler), all five when
//       none is; 127.0.0.1 only

#include "LoopbackLink.h"
#include "LoopbackRemote.h"
#include "LoopbackService.h"
#include "ReferencePlayer.h"

#include "../common/BenchFigures.h"
#include "../common/BenchStream.h"
#include "../common/XServerCpu.h"

#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoRenderer.h"
#include "interfaces/ModuleLoader.h"
#include "media/VideoMessages.h"
#include "media/XMediaManager.h"
#include "room/RoomLayout.h"
#include "video/DlgVideo.h"
#include "video/LayoutGeometry.h"
#include "video/XLayoutManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kStreams = 16;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrameRate = 30;
constexpr int kLoopFrames = 2 * kFrameRate;    // the encoder's key-picture distance
constexpr uint32_t kConf = 10001;
constexpr double kFpsGoal = 29.5;
constexpr QSize kScreen(1920, 1080);

// The room's layouts measured: the split mode of the layout manager, the streams it shows and
// whether the room is maximised with its panels (else in full screen, the video area the whole
// screen).
struct MeasuredLayout
{
    const char *option;     // its name on the command line
    const char *name;
    std::uint8_t splitMode;
    int streams;
    bool maximised;
};
constexpr MeasuredLayout kLayouts[] = {
    {"max4x4", "16 received 360p30 streams in the maximised room's 4x4 grid",
     LayoutGeometry::Split16, 16, true},
    {"max2x2", "4 received 360p30 streams in the maximised room's 2x2 grid",
     LayoutGeometry::Split4, 4, true},
    {"4x4", "16 received 360p30 streams in a full-screen 4x4 grid", LayoutGeometry::Split16, 16,
     false},
    {"2x2", "4 received 360p30 streams in a full-screen 2x2 grid", LayoutGeometry::Split4, 4,
     false},
    {"large", "1 received 360p30 stream in the full-screen large window", LayoutGeometry::Split1,
     1, false},
};

// The room's video area on the screen: in full screen all of it; maximised, what the room's
// layout leaves between its control bar, participant panel and status bar.
QRect VideoArea(const MeasuredLayout &layout)
{
    if (!layout.maximised)
        return QRect(QPoint(), kScreen);
    const LayoutRect screen{0, 0, kScreen.width(), kScreen.height()};
    const LayoutRect area =
        RoomLayout::ComputeNormal(screen, RoomLayout::NormalPanelSizes(), 0).videoArea;
    return area.ToQRect();
}

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds()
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
        std::shared_ptr<LoopbackLink> link =
            Bench::LogInUser(port, kConf, QStringLiteral("sender %1").arg(c + 1), id);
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

// ---- The references (a player process of their own) ----------------------------------------

// The places of a player's pictures on its command line: "x,y,w,h;x,y,w,h;...".
QString PlacesArgument(const std::vector<QRect> &places)
{
    QStringList parts;
    for (const QRect &r : places)
        parts << QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return parts.join(QLatin1Char(';'));
}

std::vector<QRect> ParsePlaces(const QString &text)
{
    std::vector<QRect> places;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList n = part.split(QLatin1Char(','));
        if (n.size() != 4)
            return {};
        const QRect place(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        if (place.isEmpty() || !QRect(QPoint(), kScreen).contains(place))
            return {};
        places.push_back(place);
    }
    return places;
}

// A reference player: says "ready" once its window and decoders are open, answers each line
// on standard input with its CPU seconds and the pictures it showed so far
// ("cpu <seconds> <pictures>") and ends when the input closes.
int RunPlayer(ReferencePlayer::Kind kind, const std::vector<QRect> &places)
{
    const std::vector<QByteArray> packets = EncodeStream();
    ReferencePlayer player(kind, places);
    if (packets.empty() || places.empty() || !player.Open())
        return 1;
    std::atomic<bool> stop{false};
    std::thread reader([&stop, &player] {
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
            std::printf("cpu %.6f %lld\n", ProcessCpuSeconds(),
                        static_cast<long long>(player.Shown()));
            std::fflush(stdout);
        }
        stop.store(true);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    const bool shown = player.Run(packets, kFrameRate, stop);
    if (!shown)
        std::fprintf(stderr, "mediabench: the player could not decode the stream\n");
    reader.join();
    return shown ? 0 : 1;
}

// Runs a reference player at the places and measures it for `seconds` after a warm-up: its CPU
// and the X server's per stream-second of pictures shown in ms, or -1; `fps` the pictures it
// showed a second in each place.
double MeasurePlayer(const QString &kind, const std::vector<QRect> &places, int seconds,
                     qint64 xServer, double &xMs, double &fps)
{
    QProcess player;
    player.setProgram(QCoreApplication::applicationFilePath());
    player.setArguments({QStringLiteral("--player"), kind, QStringLiteral("--places"),
                         PlacesArgument(places)});
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start();
    auto stop = qScopeGuard([&player] {
        player.closeWriteChannel();
        if (!player.waitForFinished(10000))
            player.kill();
    });
    const auto readLine = [&player] {
        QByteArray line;
        while (!line.contains('\n') && player.waitForReadyRead(30000))
            line += player.readLine();
        return line.trimmed();
    };
    struct Cpu
    {
        double total = 0;       // the player's and the X server's CPU seconds together
        double x = 0;           // the server's
        qint64 shown = 0;       // the pictures the player showed
    };
    const auto cpu = [&]() -> std::optional<Cpu> {
        player.write("cpu\n");
        const QList<QByteArray> words = readLine().split(' ');
        bool ok = words.size() == 3 && words[0] == "cpu";
        const double own = ok ? words[1].toDouble(&ok) : 0;
        const qint64 shown = ok ? words[2].toLongLong(&ok) : 0;
        const double x = Bench::ProcessCpu(xServer);
        if (!ok || x < 0)
            return std::nullopt;
        return Cpu{own + x, x, shown};
    };
    if (readLine() != "ready")
        return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto before = cpu();
    QElapsedTimer wall;
    wall.start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = cpu();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    if (!before || !after || player.state() != QProcess::Running || after->shown <= before->shown)
        return -1;
    const double streamSeconds = double(after->shown - before->shown) / kFrameRate;
    fps = streamSeconds * kFrameRate / (double(places.size()) * elapsed);
    xMs = (after->x - before->x) * 1000 / streamSeconds;
    return (after->total - before->total) * 1000 / streamSeconds;
}

// ---- The receiving client (this process) ---------------------------------------------------

struct OurRound
{
    double fps = 0;                 // the slowest window
    double ms = -1;                 // CPU per stream-second, the X server's included
    double xMs = -1;                // the X server's part of it
    std::vector<QRect> places;      // where the pictures were drawn on the screen
};

// The room's video area on the whole screen in one layout, showing the first streams of `ids`:
// after a warm-up, `seconds` measured.
OurRound MeasureOurs(XMediaManager &media, const std::vector<uint16_t> &ids,
                     const MeasuredLayout &layout, int seconds, qint64 xServer)
{
    OurRound result;
    QWidget room;
    room.setWindowFlag(Qt::FramelessWindowHint);
    room.setGeometry(QRect(QPoint(), kScreen));
    XLayoutManager manager;
    manager.Create(&room);
    const QRect area = VideoArea(layout);
    manager.SetRect(1, area.left(), area.top(), area.left() + area.width(),
                    area.top() + area.height());
    manager.SetWinMode(0, layout.splitMode, 2, 0);
    ST_SYNCWNDLAYOUT record{};
    const ST_SYNCWNDLAYOUT old{};
    for (int i = 0; i < layout.streams; ++i)
        manager.AddVideo(ids[std::size_t(i)], 0, &record, old);
    manager.Relayout(false);
    room.show();
    IMediaChannel *channel = media.Channel(0);
    std::vector<CDlgVideo *> windows;
    for (int i = 0; i < layout.streams; ++i) {
        const uint16_t id = ids[std::size_t(i)];
        CDlgVideo *window = manager.GetVideoWnd(manager.IndexOfMediaId(0, id));
        if (!window)
            return result;
        channel->Render(id, 0, 0, window->GetSafeHwnd(), WM_VIDEO_ARRIVED);
        IVideoRenderer *player = media.GetMediaPlayer(id);
        manager.SetVideoTitle(id, QStringLiteral("Sender %1").arg(i + 1),
                              reinterpret_cast<uintptr_t>(player));
        // What the room's controller does for the window (SetVideoRect): its pictures are
        // made at the size they are drawn, the picture rectangle (the picture's shape kept
        // inside the output rectangle).
        const QRect out = window->GetPictureRect();
        if (player)
            player->SetDisplayRect(out.left(), out.top(), out.left() + out.width(),
                                   out.top() + out.height());
        result.places.emplace_back(window->mapTo(&room, out.topLeft()), out.size());
        windows.push_back(window);
    }
    auto stopRenders = qScopeGuard([&] {
        for (int i = 0; i < layout.streams; ++i)
            channel->StopRender(ids[std::size_t(i)]);
        manager.Destroy();
    });
    // Every decoder meets a key picture (one every two seconds), the windows have painted; on
    // a busy machine the first layout also waits for the decoder library's loading, until
    // every window has shown a picture (a minute at most) and a second more.
    RunEventLoop(2500);
    QElapsedTimer warmUp;
    warmUp.start();
    const auto allShowing = [&windows] {
        return std::all_of(windows.begin(), windows.end(),
                           [](const CDlgVideo *window) { return window->PicturesShown() > 0; });
    };
    if (!allShowing()) {
        while (!allShowing() && warmUp.elapsed() < 60000)
            RunEventLoop(100);
        RunEventLoop(1000);
    }
    std::vector<std::int64_t> before;
    for (CDlgVideo *window : windows)
        before.push_back(window->PicturesShown());
    const double x0 = Bench::ProcessCpu(xServer);
    const double cpu0 = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunEventLoop(seconds * 1000);
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double x = Bench::ProcessCpu(xServer) - x0;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    result.fps = 1e9;
    std::int64_t painted = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        painted += windows[i]->PicturesShown() - before[i];
        result.fps = std::min(result.fps, double(windows[i]->PicturesShown() - before[i]) / elapsed);
    }
    const double streamSeconds = double(painted) / kFrameRate;
    if (x0 >= 0 && x >= 0 && painted > 0) {
        result.ms = (cpu + x) * 1000 / streamSeconds;
        result.xMs = x * 1000 / streamSeconds;
    }
    return result;
}

int RunReceiver(int seconds, int rounds, const std::vector<std::size_t> &measured)
{
    const qint64 xServer = Bench::FindXServer();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || xServer == 0) {
        std::fprintf(stderr, "mediabench: needs an X display whose server runs here "
                             "(xvfb-run -a -s \"-screen 0 1920x1080x24\" mediabench)\n");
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
    std::vector<uint16_t> ids;
    for (int i = 0; i < kStreams; ++i)
        ids.push_back(uint16_t(words[i + 1].toUInt()));

    QTemporaryDir dir;
    XMediaManager media(CMediaLibrary::Load(QString()),
                        {dir.filePath(QStringLiteral("Client.ini")),
                         dir.filePath(QStringLiteral("ConfigVideo.ini"))});
    if (!media.Library().IsLoaded() || !media.InitModule(nullptr)) {
        std::fprintf(stderr, "mediabench: the media library stand-in did not load\n");
        return 1;
    }

    struct Figures
    {
        std::vector<double> fps, ours, plain, lean;
    };
    std::vector<Figures> figures(std::size(kLayouts));
    // The first layout shown in the process runs behind for a while (the decoder library
    // loads, the streams that came meanwhile are caught up with): one of its own, not counted.
    if (!measured.empty()) {
        const OurRound warmUp = MeasureOurs(media, ids, kLayouts[measured.front()], seconds, xServer);
        std::fprintf(stderr, "warm-up, %s: slowest window %.2f fps, CPU per stream-second %.2f ms\n",
                     kLayouts[measured.front()].name, warmUp.fps, warmUp.ms);
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t l : measured) {
            const MeasuredLayout &layout = kLayouts[l];
            const OurRound ours = MeasureOurs(media, ids, layout, seconds, xServer);
            double plainX = 0;
            double leanX = 0;
            double plainFps = 0;
            double leanFps = 0;
            const double plain = MeasurePlayer(QStringLiteral("plain"), ours.places, seconds,
                                               xServer, plainX, plainFps);
            const double lean = MeasurePlayer(QStringLiteral("lean"), ours.places, seconds,
                                              xServer, leanX, leanFps);
            if (ours.ms < 0 || plain < 0 || lean < 0) {
                std::fprintf(stderr, "mediabench: a measurement failed (%s)\n", layout.name);
                return 1;
            }
            Figures &f = figures[l];
            f.fps.push_back(ours.fps);
            f.ours.push_back(ours.ms);
            f.plain.push_back(plain);
            f.lean.push_back(lean);
            std::fprintf(stderr,
                         "round %d, %s (%dx%d): slowest window %.2f fps, CPU per stream-second "
                         "%.2f ms (X server %.2f), plain player %.2f ms (X server %.2f, %.2f "
                         "fps), lean player %.2f ms (X server %.2f, %.2f fps)\n",
                         round + 1, layout.name, ours.places.front().width(),
                         ours.places.front().height(), ours.fps, ours.ms, ours.xMs, plain, plainX,
                         plainFps, lean, leanX, leanFps);
        }
    }
    media.Exit();
    conference.Logout();

    for (std::size_t l : measured) {
        const MeasuredLayout &layout = kLayouts[l];
        const Figures &f = figures[l];
        const std::string name = layout.name;
        const bool grid = layout.streams == kStreams;
        if (grid) {
            Bench::PrintResult(name + " on 1920x1080, slowest window", "fps",
                               Bench::Summarise(f.fps), nullptr,
                               ">= " + QByteArray::number(kFpsGoal).toStdString(), 2);
        }
        const Bench::Spread plain = Bench::Summarise(f.plain);
        const Bench::Spread lean = Bench::Summarise(f.lean);
        Bench::PrintResult(name + ", CPU per stream-second (X server counted) against a lean "
                                  "FFmpeg player (libyuv)",
                           "ms", Bench::Summarise(f.ours), &lean, "<= 1.0");
        Bench::PrintResult(name + ", the same against a plain player (libswscale)", "ms",
                           Bench::Summarise(f.ours), &plain, "-");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // The program's own display scale is the only scaling, as in the client.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int seconds = 5;
    int rounds = 3;
    int sendPort = -1;
    QString player;
    QString places;
    std::vector<std::size_t> measured;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool value = i + 1 < argc;
        if (arg == "--seconds" && value)
            seconds = std::atoi(argv[++i]);
        else if (arg == "--rounds" && value)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--send" && value)
            sendPort = std::atoi(argv[++i]);
        else if (arg == "--player" && value)
            player = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--places" && value)
            places = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--layout" && value) {
            const std::string name = argv[++i];
            const auto known =
                std::find_if(std::begin(kLayouts), std::end(kLayouts),
                             [&name](const MeasuredLayout &l) { return name == l.option; });
            if (known == std::end(kLayouts)) {
                std::fprintf(stderr,
                             "mediabench: no such layout: %s (max4x4, max2x2, 4x4, 2x2 or large)\n",
                             name.c_str());
                return 2;
            }
            const std::size_t index = std::size_t(known - std::begin(kLayouts));
            if (std::find(measured.begin(), measured.end(), index) == measured.end())
                measured.push_back(index);
        } else {
            std::fprintf(stderr,
                         "usage: mediabench [--seconds N] [--rounds N] "
                         "[--layout max4x4|max2x2|4x4|2x2|large]\n");
            return 2;
        }
    }
    // The senders and the players draw their test pictures offscreen (a player puts its pictures
    // on the X display itself).
    const bool child = (sendPort > 0 && sendPort < 65536) || !player.isEmpty();
    if (child)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (sendPort > 0 && sendPort < 65536) {
        QGuiApplication app(argc, argv);
        return RunSenders(uint16_t(sendPort));
    }
    if (player == QLatin1String("plain") || player == QLatin1String("lean")) {
        QGuiApplication app(argc, argv);
        return RunPlayer(player == QLatin1String("plain") ? ReferencePlayer::Plain
                                                          : ReferencePlayer::Lean,
                         ParsePlaces(places));
    }
    if (!player.isEmpty()) {
        std::fprintf(stderr, "mediabench: no such player: %s\n", qPrintable(player));
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (measured.empty()) {
        for (std::size_t l = 0; l < std::size(kLayouts); ++l)
            measured.push_back(l);
    }
    std::sort(measured.begin(), measured.end());
    return RunReceiver(std::clamp(seconds, 1, 60), std::clamp(rounds, 1, 20), measured);
}
