// CPU cost of the screen recorder per recorded second, side by side with FFmpeg's x11grab and
// libx264 at the same preset, size, frame rate and bit rate. Runs on an X display of 1920x1080
// (tools/recordbench/run-xvfb.sh starts one); a second copy of this program keeps a moving
// picture on the screen meanwhile.
//
//   recordbench [--seconds N] [benchmark options]
//   recordbench --animate          (the moving picture)

#include "record/RecordCapture.h"
#include "record/RecordController.h"
#include "record/RecordQuality.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

int g_seconds = 5;
RecordQuality g_quality{768000, 10};
double g_ownCost = 0;
double g_ffmpegCost = 0;

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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

void BM_Recorder(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        CRecordCapture capture;
        const double before = CpuSeconds(RUSAGE_SELF);
        QElapsedTimer wall;
        wall.start();
        if (!capture.Start(dir.filePath("bench.h264"), g_quality.bitRate, g_quality.frameRate,
                           1920, 1080)) {
            state.SkipWithError(qPrintable(capture.ErrorText()));
            return;
        }
        QThread::msleep(g_seconds * 1000);
        capture.Stop();
        const double cpu = CpuSeconds(RUSAGE_SELF) - before;
        state.SetIterationTime(wall.elapsed() / 1000.0);
        g_ownCost = cpu / g_seconds;
        state.counters["cpu_s_per_s"] = g_ownCost;
        state.counters["frames"] = capture.FramesEncoded();
        state.counters["width"] = capture.Geometry().target.width();
    }
}

void BM_FFmpegX11grab(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString display = qEnvironmentVariable("DISPLAY");
    for (auto _ : state) {
        const double before = CpuSeconds(RUSAGE_CHILDREN);
        QElapsedTimer wall;
        wall.start();
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-hide_banner", "-loglevel", "error", "-f", "x11grab", "-framerate",
                      QString::number(g_quality.frameRate), "-video_size", "1920x1080", "-i",
                      display, "-t", QString::number(g_seconds), "-c:v", "libx264", "-preset",
                      "veryfast", "-tune", "zerolatency", "-profile:v", "high", "-bf", "0", "-g",
                      "60", "-b:v", QString::number(g_quality.bitRate), "-pix_fmt", "yuv420p",
                      "-f", "h264", "-y", dir.filePath("ffmpeg.h264")});
        if (!ffmpeg.waitForFinished(g_seconds * 1000 + 60000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg with x11grab did not run");
            return;
        }
        const double cpu = CpuSeconds(RUSAGE_CHILDREN) - before;
        state.SetIterationTime(wall.elapsed() / 1000.0);
        g_ffmpegCost = cpu / g_seconds;
        state.counters["cpu_s_per_s"] = g_ffmpegCost;
    }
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
        picture.showFullScreen();
        return app.exec();
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            g_seconds = qMax(1, std::atoi(argv[i + 1]));
    }
    std::uint32_t cpus = 0;
    std::uint32_t mhz = 0;
    XRecordController::ReadCpuSpeed(cpus, mhz);
    g_quality = ChooseRecordQuality(mhz, cpus);
    std::printf("recording %d s at 1920x1080, %u frames/s, %u bit/s (%u processors, %u MHz)\n",
                g_seconds, unsigned(g_quality.frameRate), g_quality.bitRate, cpus, mhz);

    QProcess animation;
    animation.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--animate")});
    animation.waitForStarted();
    QThread::msleep(1000);

    benchmark::RegisterBenchmark("Recorder", BM_Recorder)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("FFmpegX11grab", BM_FFmpegX11grab)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    animation.kill();
    animation.waitForFinished();
    if (g_ownCost > 0 && g_ffmpegCost > 0) {
        std::printf("CPU s per recorded s: recorder %.3f, ffmpeg %.3f, ratio %.2f (goal <= 1.10)\n",
                    g_ownCost, g_ffmpegCost, g_ownCost / g_ffmpegCost);
    }
    return 0;
}
