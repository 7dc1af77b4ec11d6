// CPU cost of a local recording of a 1920x1080 screen with sound, side by side with FFmpeg's
// x11grab + libx264 + AAC at the same frame rate, bit rates, preset and key-frame interval, its
// encoders and their filter graphs on one thread each (`-threads 1`). Each round checks that
// both sides made the same recording: x264's settings as each H.264 stream states them, the
// streams' size, profile and pixel format, and the sound's codec, rate and channels. On
// both sides the X server's CPU time is counted with the recorder's (it reads the screen for
// both), less what the X server spends meanwhile without a recording (measured in every round);
// the CPU is taken over the same steady stretch of each recording, after its start-up, so that
// neither side's set-up is part of the figure. Both sides run alike: each in a process of its
// own, started the same way by this program (the recorder in a copy of it, --record), with the
// same environment and scheduling, measured from outside; the two take turns at going first.
// Runs on an X display of 1920x1080 (tools/recordbench/run-xvfb.sh starts one), while a second
// copy of this program keeps a moving picture on the screen.
//
//   recordbench [--seconds N] [--rounds R]
//   recordbench --animate          (the moving picture)
//   recordbench --record FILE SECONDS MHZ CPUS
//                                  (the recorder's side: records FILE for SECONDS as the
//                                   client's recorder on that processor, then prints what it
//                                   recorded: "recorded FRAMES PICTURES COMPLETE H264 AAC")
//
// Prints each round, then (tab-separated)
//   RESULT name unit ours_min ours_median ours_max ref_min ref_median ref_max ratio goal

#include "../common/BenchFigures.h"
#include "../common/XServerCpu.h"

#include "record/RecordController.h"
#include "record/RecordManager.h"
#include "record/RecordQuality.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kWarmUpMs = 2000;  // start-up left out of the measured stretch
constexpr int kAudioBitRate = 32000;
// A round counts when both sides took at least this share of the frame rate's pictures.
constexpr double kLeastShareOfPictures = 0.5;

// A full-screen picture that moves every frame.
class MovingPicture : public QWidget
{
public:
    MovingPicture()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_step;
            update();
        });
        m_timer.start(33);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor::fromHsv(m_step * 3 % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((m_step * 3 + 180) % 360, 200, 120));
        painter.fillRect(rect(), gradient);
        painter.setBrush(Qt::white);
        for (int i = 0; i < 12; ++i) {
            const int x = (m_step * (7 + i) + i * 157) % qMax(1, width());
            const int y = (m_step * (3 + i) + i * 91) % qMax(1, height());
            painter.drawEllipse(QPoint(x, y), 40 + i * 4, 40 + i * 4);
        }
        painter.setFont(QFont(QStringLiteral("Sans"), 48));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_step));
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

// Pictures in an H.264 elementary stream, counted by ffprobe; -1 when it cannot say.
int CountFrames(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=nb_read_frames", "-of", "csv=p=0", file});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const int frames = probe.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? frames : -1;
}

// The last value of a key in FFmpeg's progress report (key=value lines, a block at a time);
// -1 when it has none.
int LastProgressValue(const QString &file, const QByteArray &key)
{
    QFile report(file);
    if (!report.open(QIODevice::ReadOnly))
        return -1;
    int value = -1;
    for (const QByteArray &line : report.readAll().split('\n')) {
        if (line.startsWith(key + '=')) {
            bool ok = false;
            const int number = line.mid(key.size() + 1).trimmed().toInt(&ok);
            if (ok)
                value = number;
        }
    }
    return value;
}

// The settings x264 wrote into an H.264 stream (the text after "options: " in its first
// pictures); empty when it has none.
QByteArray X264Options(const QString &file)
{
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = stream.read(1 << 16);
    const QByteArray marker("options: ");
    const int at = head.indexOf(marker);
    if (at < 0)
        return {};
    const int end = head.indexOf('\0', at);
    return head.mid(at + marker.size(), end < 0 ? -1 : end - at - marker.size());
}

// x264's settings without those of its threads: how many threads share the work is each side's
// own choice, what they encode to is not.
QString WithoutThreads(const QByteArray &options)
{
    static const QList<QByteArray> threading = {"threads", "lookahead_threads", "sliced_threads",
                                                "slices"};
    QList<QByteArray> kept;
    for (const QByteArray &option : options.split(' ')) {
        if (!threading.contains(option.left(option.indexOf('='))))
            kept.append(option);
    }
    return QString::fromLatin1(kept.join(' '));
}

// What ffprobe says of the first stream of a file, entries such as "codec_name,profile".
QString StreamTraits(const QString &file, const QString &entries)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries",
                                            QStringLiteral("stream=") + entries, "-of",
                                            "compact=p=0", file});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput().trimmed());
}

// Whether the recorder and FFmpeg made the same recording; prints what differs.
bool SameRecording(const QString &ownVideo, const QString &ownAudio, const QString &ffmpegVideo,
                   const QString &ffmpegAudio)
{
    struct Trait
    {
        const char *what;
        QString own;
        QString ffmpeg;
    };
    const QString video = QStringLiteral("codec_name,profile,width,height,pix_fmt");
    const QString audio = QStringLiteral("codec_name,profile,sample_rate,channels");
    const Trait traits[] = {
        {"x264's settings", WithoutThreads(X264Options(ownVideo)),
         WithoutThreads(X264Options(ffmpegVideo))},
        {"video stream", StreamTraits(ownVideo, video), StreamTraits(ffmpegVideo, video)},
        {"sound stream", StreamTraits(ownAudio, audio), StreamTraits(ffmpegAudio, audio)},
    };
    bool same = true;
    for (const Trait &trait : traits) {
        if (!trait.own.isEmpty() && trait.own == trait.ffmpeg)
            continue;
        std::fprintf(stderr, "the recorder and ffmpeg differ in the %s:\n  recorder: %s\n  "
                             "ffmpeg:   %s\n",
                     trait.what, qPrintable(trait.own), qPrintable(trait.ffmpeg));
        same = false;
    }
    return same;
}

struct Stretch
{
    Stretch(qint64 process, qint64 server) : pid(process), xServer(server) {}

    qint64 pid = 0;
    qint64 xServer = 0;
    double cpu = 0;
    double xCpu = 0;
    std::chrono::steady_clock::time_point at;

    void Begin()
    {
        cpu = Bench::ProcessCpu(pid);
        xCpu = Bench::ProcessCpu(xServer);
        at = std::chrono::steady_clock::now();
    }
    // CPU seconds per second since Begin: the process's, the X server's.
    bool End(double &own, double &x) const
    {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
        const double cpuNow = Bench::ProcessCpu(pid);
        const double xNow = Bench::ProcessCpu(xServer);
        if (cpu < 0 || xCpu < 0 || cpuNow < 0 || xNow < 0 || seconds <= 0)
            return false;
        own = (cpuNow - cpu) / seconds;
        x = (xNow - xCpu) / seconds;
        return true;
    }
};

// The conference sound as the media library hands it to the recorder: 20-ms blocks of a tone,
// 16-bit mono at 16 kHz, at their own pace.
class ToneFeeder
{
public:
    explicit ToneFeeder(CRecordManager &manager)
        : m_thread([this, &manager] {
              std::vector<std::int16_t> block(CRecordManager::kBlockBytes / 2);
              std::uint64_t sample = 0;
              auto due = std::chrono::steady_clock::now();
              while (!m_stop) {
                  for (std::int16_t &value : block) {
                      value = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(sample++)
                                                           / CAacEncode::kSampleRate));
                  }
                  manager.OnAudioData(0, reinterpret_cast<const std::uint8_t *>(block.data()),
                                      CRecordManager::kBlockBytes);
                  due += std::chrono::milliseconds(20);
                  std::this_thread::sleep_until(due);
              }
          })
    {
    }
    ~ToneFeeder()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

struct Figures
{
    double own = 0;  // the recorder's process (or FFmpeg's)
    double x = 0;    // the X server, less its idle share
    double fps = 0;  // pictures of the screen in the file per second recorded, repeats aside
    QString video;   // the files recorded
    QString audio;
    double Total() const { return own + x; }
};

struct Setup
{
    qint64 xServer = 0;
    int seconds = 10;
    std::uint32_t cpus = 0;
    std::uint32_t mhz = 0;
    RecordQuality quality;
    QString dir;
};

bool MeasureIdle(const Setup &setup, double &xIdle)
{
    Stretch stretch(getpid(), setup.xServer);
    stretch.Begin();
    QThread::msleep(setup.seconds * 1000);
    double own = 0;
    return stretch.End(own, xIdle);
}

// The recorder's side (--record): records `mp4` for `seconds` with the conference's sound fed
// in, then prints what it recorded on one line. 0 when it recorded.
int RecordAlone(const QString &mp4, double seconds, std::uint32_t mhz, std::uint32_t cpus)
{
    CRecordManager manager;
    if (!manager.StartRecord(mp4, mhz, cpus)) {
        std::fprintf(stderr, "the recorder does not start: %s\n", qPrintable(manager.ErrorText()));
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    {
        ToneFeeder tone(manager);
        QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    }
    const bool complete = manager.StopRecodrd();
    const double recorded =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("recorded %u %u %.3f %d %s %s\n", manager.VideoFrames(), manager.VideoPictures(),
                recorded, complete ? 1 : 0, qPrintable(manager.H264Path()),
                qPrintable(manager.AacPath()));
    std::fflush(stdout);
    return complete ? 0 : 1;
}

// The length of each side's recording: the start-up, the measured stretch and a second more.
QString RecordingLength(const Setup &setup)
{
    return QString::number(double(kWarmUpMs) / 1000 + setup.seconds + 1);
}

bool MeasureRecorder(const Setup &setup, double xIdle, Figures &figures)
{
    QProcess recorder;
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--record"), setup.dir + QStringLiteral("/own.mp4"),
                    RecordingLength(setup), QString::number(setup.mhz),
                    QString::number(setup.cpus)});
    if (!recorder.waitForStarted(10000)) {
        std::fprintf(stderr, "the recorder's process does not start\n");
        return false;
    }
    QThread::msleep(kWarmUpMs);
    Stretch stretch(recorder.processId(), setup.xServer);
    stretch.Begin();
    QThread::msleep(setup.seconds * 1000);
    const bool measured = stretch.End(figures.own, figures.x);
    figures.x -= xIdle;
    if (!recorder.waitForFinished(60000) || recorder.exitStatus() != QProcess::NormalExit
        || recorder.exitCode() != 0) {
        std::fprintf(stderr, "the recorder did not run through\n");
        recorder.kill();
        recorder.waitForFinished(5000);
        return false;
    }
    const QList<QByteArray> words = recorder.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 7 || words[0] != "recorded") {
        std::fprintf(stderr, "the recorder's process did not say what it recorded\n");
        return false;
    }
    const int encoded = words[1].toInt();
    const double pictures = words[2].toDouble();
    const double seconds = words[3].toDouble();
    figures.video = QString::fromLocal8Bit(words[5]);
    figures.audio = QString::fromLocal8Bit(words[6]);
    const int frames = CountFrames(figures.video);
    if (frames != encoded || seconds <= 0) {
        std::fprintf(stderr, "the recorder's stream holds %d frames, it encoded %d\n", frames,
                     encoded);
        return false;
    }
    // A frame whose picture came late repeats the picture before: the pictures taken count.
    figures.fps = pictures / seconds;
    std::printf("  recorder: %lld bytes of H.264 (%.2f frames/s, %.2f pictures/s), %lld bytes of "
                "AAC\n",
                QFileInfo(figures.video).size(), frames / seconds, figures.fps,
                QFileInfo(figures.audio).size());
    return measured;
}

bool MeasureFfmpeg(const Setup &setup, double xIdle, Figures &figures)
{
    const QString length = RecordingLength(setup);
    const QString display = qEnvironmentVariable("DISPLAY");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-nostdin",
                  "-progress", setup.dir + QStringLiteral("/ffmpeg.progress"),
                  "-f", "x11grab", "-framerate", QString::number(setup.quality.frameRate),
                  "-video_size", "1920x1080", "-i", display,
                  "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000",
                  "-map", "0:v", "-t", length, "-c:v", "libx264", "-threads", "1",
                  "-preset", "veryfast",
                  "-tune", "zerolatency", "-profile:v", "high", "-bf", "0", "-g", "60",
                  "-b:v", QString::number(setup.quality.bitRate), "-pix_fmt", "yuv420p",
                  "-f", "h264", "-y", setup.dir + QStringLiteral("/ffmpeg.h264"),
                  "-map", "1:a", "-t", length, "-threads", "1", "-c:a", "aac", "-b:a",
                  QString::number(kAudioBitRate), "-ac", "1", "-f", "adts", "-y",
                  setup.dir + QStringLiteral("/ffmpeg.aac")});
    if (!ffmpeg.waitForStarted(10000)) {
        std::fprintf(stderr, "ffmpeg does not start\n");
        return false;
    }
    QThread::msleep(kWarmUpMs);
    Stretch stretch(ffmpeg.processId(), setup.xServer);
    stretch.Begin();
    QThread::msleep(setup.seconds * 1000);
    const bool measured = stretch.End(figures.own, figures.x);
    figures.x -= xIdle;
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg with x11grab did not run through\n");
        ffmpeg.kill();
        ffmpeg.waitForFinished(5000);
        return false;
    }
    const QString h264 = setup.dir + QStringLiteral("/ffmpeg.h264");
    const int frames = CountFrames(h264);
    // FFmpeg, too, repeats a picture for a frame whose picture came late (its constant frame
    // rate): its report's last count of repeats is left out.
    const int repeats = LastProgressValue(setup.dir + QStringLiteral("/ffmpeg.progress"),
                                          "dup_frames");
    if (frames < 0 || repeats < 0) {
        std::fprintf(stderr, "ffmpeg's frames (%d) or repeats (%d) cannot be counted\n", frames,
                     repeats);
        return false;
    }
    figures.fps = (frames - repeats) / length.toDouble();
    figures.video = h264;
    figures.audio = setup.dir + QStringLiteral("/ffmpeg.aac");
    std::printf("  ffmpeg:   %lld bytes of H.264 (%.2f frames/s, %.2f pictures/s), %lld bytes "
                "of AAC\n",
                QFileInfo(h264).size(), frames / length.toDouble(), figures.fps,
                QFileInfo(setup.dir + QStringLiteral("/ffmpeg.aac")).size());
    return measured;
}


} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--animate") == 0) {
        MovingPicture picture;
        // The whole screen also where no window manager makes a full-screen window so (a bare
        // Xvfb left it at its first 640x480).
        picture.setGeometry(QGuiApplication::primaryScreen()->geometry());
        picture.showFullScreen();
        return app.exec();
    }
    if (argc == 6 && std::strcmp(argv[1], "--record") == 0) {
        return RecordAlone(QString::fromLocal8Bit(argv[2]), std::atof(argv[3]),
                           std::uint32_t(std::strtoul(argv[4], nullptr, 10)),
                           std::uint32_t(std::strtoul(argv[5], nullptr, 10)));
    }
    Setup setup;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            setup.seconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    setup.xServer = Bench::FindXServer();
    if (!setup.xServer) {
        std::fprintf(stderr, "no X server of display %s on this machine: its CPU cannot be "
                             "counted (run under tools/recordbench/run-xvfb.sh)\n",
                     qgetenv("DISPLAY").constData());
        return 2;
    }
    QTemporaryDir dir;
    setup.dir = dir.path();
    XRecordController::ReadCpuSpeed(setup.cpus, setup.mhz);
    setup.quality = ChooseRecordQuality(setup.mhz, setup.cpus);
    std::printf("recording 1920x1080 at %u frames/s, %u bit/s, with 16 kHz mono sound at %d "
                "bit/s; %d s measured after %d ms of start-up, %d rounds (%u processors, %u MHz)\n",
                unsigned(setup.quality.frameRate), setup.quality.bitRate, kAudioBitRate,
                setup.seconds, kWarmUpMs, rounds, setup.cpus, setup.mhz);

    QProcess animation;
    animation.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--animate")});
    animation.waitForStarted();
    QThread::msleep(1000);

    std::vector<double> ours, reference, oursFps, referenceFps;
    bool ok = true;
    int recordedAgain = 0;
    for (int round = 1; round <= rounds && ok;) {
        double xIdle = 0;
        Figures own, ffmpeg;
        // The two sides take turns at going first.
        const bool recorderFirst = (round + recordedAgain) % 2 == 1;
        ok = MeasureIdle(setup, xIdle)
             && (recorderFirst ? MeasureRecorder(setup, xIdle, own)
                                     && MeasureFfmpeg(setup, xIdle, ffmpeg)
                               : MeasureFfmpeg(setup, xIdle, ffmpeg)
                                     && MeasureRecorder(setup, xIdle, own))
             && SameRecording(own.video, own.audio, ffmpeg.video, ffmpeg.audio);
        if (!ok)
            break;
        std::printf("round %d: X server idle %.3f; recorder %.3f + X %.3f = %.3f; ffmpeg %.3f + X "
                    "%.3f = %.3f CPU s per s\n",
                    round, xIdle, own.own, own.x, own.Total(), ffmpeg.own, ffmpeg.x,
                    ffmpeg.Total());
        std::fflush(stdout);
        // The CPU of a side that took not even half the frame rate's pictures (FFmpeg once
        // took 12 in 13 s) is that of a smaller job: the round compares nothing and is recorded
        // again, as often as there are rounds; a side that keeps failing fails the benchmark.
        const double fewest = setup.quality.frameRate * kLeastShareOfPictures;
        if (own.fps < fewest || ffmpeg.fps < fewest) {
            std::printf("round %d not counted: the recorder took %.2f pictures/s, FFmpeg %.2f, of "
                        "%u\n",
                        round, own.fps, ffmpeg.fps, unsigned(setup.quality.frameRate));
            if (++recordedAgain > rounds) {
                std::fprintf(stderr, "%d rounds took too few pictures\n", recordedAgain);
                ok = false;
            }
            continue;
        }
        ++round;
        ours.push_back(own.Total());
        reference.push_back(ffmpeg.Total());
        oursFps.push_back(own.fps);
        referenceFps.push_back(ffmpeg.fps);
    }
    animation.kill();
    animation.waitForFinished();
    if (!ok)
        return 1;
    const Bench::Spread ffmpegCpu = Bench::Summarise(reference);
    Bench::PrintResult("recording 1080p with sound, X server counted", "CPU s/s",
                       Bench::Summarise(ours), &ffmpegCpu, "<= 0.9");
    // Both must take the pictures of the frame rate for the CPU figures to compare.
    const Bench::Spread ffmpegFps = Bench::Summarise(referenceFps);
    Bench::PrintResult("recorded frame rate, 1080p with sound", "frames/s",
                       Bench::Summarise(oursFps), &ffmpegFps, ">= 0.95", 2);
    return 0;
}
