// The video area under load: re-laying out the 37 windows when the room is resized, and
// painting 16 windows that each receive a moving picture (320x240, 25 per second) for ten
// seconds, reported as pictures shown per second and CPU per window.
//
//   layoutbench [--seconds N] [benchmark options]

#include "media/VideoMessages.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

#include "../common/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Wall-clock length in seconds of the sending loop in BM_Paint16MovingPictures; main hands it to
// RunWidgetBenchmarks before anything is measured.
int g_seconds = 10;

// CPU time used so far by the whole process, all its threads included. Only the difference between
// two readings means anything here.
double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Frames of one participant's moving picture, made ahead so that making them costs nothing.
std::vector<QImage> MovingPictures(int user, int count)
{
    std::vector<QImage> frames;
    // Hues step by 47 degrees and wrap at 360, so neighbouring users differ clearly: user 7 gets
    // 329, user 8 gets 376 % 360 = 16.
    const QColor base = QColor::fromHsv((user * 47) % 360, 120, 200);
    for (int n = 0; n < count; ++n) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(base);
        QPainter painter(&image);
        // The dark bar moves 13 pixels a frame and starts out of sight on the left: n = 0 puts it
        // at -40, n = 27 at 311, and n = 28 wraps to -36.
        painter.fillRect(QRect((n * 13) % 360 - 40, 0, 40, 240), base.darker(160));
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(user));
        frames.push_back(std::move(image));
    }
    return frames;
}

// A shown 1280x720 widget with a laid-out set of video windows, shared by both benchmarks. The
// destructor calls Destroy on the layout while the parent widget still exists.
struct Room
{
    explicit Room(int participants, uint8_t splitMode)
    {
        widget.resize(1280, 720);
        layout.Create(&widget);
        layout.SetRect(1, 0, 0, 1280, 720);
        layout.SetWinMode(0, splitMode, 2, 0);
        // Ids go up in steps of eight from 16 (16, 24, 32, ...), which leaves the low three bits
        // of each id clear.
        for (int i = 0; i < participants; ++i)
            layout.AddVideo(uint16_t(8 * (i + 2)), 0, &record, old);
        layout.Relayout(false);
        widget.show();
        QCoreApplication::processEvents();
    }
    ~Room() { layout.Destroy(); }

    QWidget widget;
    XLayoutManager layout;
    ST_SYNCWNDLAYOUT record{};
    ST_SYNCWNDLAYOUT old{};
};

void BM_RelayoutOnResize(benchmark::State &state)
{
    Room room(33, LayoutGeometry::Auto33);
    const int before = room.layout.GetMoveCount();
    int n = 0;
    for (auto _ : state) {
        // The first pass takes 1100, unlike the 1280 that Room starts with, and the widths then
        // alternate, so each pass lays out for a size that really changed.
        const int width = (n++ & 1) ? 1280 : 1100;
        room.layout.SetRect(1, 0, 0, width, 720);
        room.layout.Relayout(false);
    }
    state.counters["windows_moved_per_relayout"] =
        double(room.layout.GetMoveCount() - before) / double(state.iterations());
}
BENCHMARK(BM_RelayoutOnResize)->Unit(benchmark::kMicrosecond);

void BM_Paint16MovingPictures(benchmark::State &state)
{
    constexpr int kWindows = 16;
    constexpr int kFramesPerSecond = 25;
    Room room(kWindows, LayoutGeometry::Split16);
    std::vector<std::vector<QImage>> pictures;
    for (int i = 0; i < kWindows; ++i)
        pictures.push_back(MovingPictures(i + 2, 50));
    std::vector<CDlgVideo *> windows;
    for (int i = 0; i < kWindows; ++i)
        windows.push_back(room.layout.GetVideoWnd(i));

    for (auto _ : state) {
        const int startFrames = windows[0]->FrameCount();
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = CpuSeconds();
        int tick = 0;
        int paints = 0;
        while (wall.elapsed() < g_seconds * 1000LL) {
            for (int i = 0; i < kWindows; ++i) {
                const uint16_t id = windows[size_t(i)]->GetSourceId();
                // The 50 prepared pictures repeat every two seconds at 25 per second.
                const QImage &image = pictures[size_t(i)][size_t(tick % 50)];
                ::PostMessage(windows[size_t(i)]->GetSafeHwnd(), WM_VIDEO_FRAME, id, 0,
                              MakeMessageData(CVideoFrame::OfImage(image, id)));
            }
            ++tick;
            // Lets the posted pictures be handled before the forced repaint below.
            QCoreApplication::processEvents();
            room.widget.repaint();
            ++paints;
            // The deadline is counted from the start, not from the last sleep, so delays don't add
            // up: tick 3 is due at 120 ms. A late round skips the sleep and the loop catches up.
            const qint64 due = tick * 1000LL / kFramesPerSecond;
            const qint64 now = wall.elapsed();
            if (due > now)
                QThread::msleep(unsigned(due - now));
        }
        const double seconds = wall.elapsed() / 1000.0;
        const double cpu = CpuSeconds() - cpuStart;
        state.counters["pictures_per_second_per_window"] =
            (windows[0]->FrameCount() - startFrames) / seconds;
        state.counters["paints_per_second"] = paints / seconds;
        // For example, 8 CPU seconds in 10 seconds of wall time are 80 percent in total and 5
        // percent for each of the 16 windows.
        state.counters["cpu_percent_per_window"] = 100.0 * cpu / seconds / kWindows;
        state.counters["cpu_percent_total"] = 100.0 * cpu / seconds;
    }
}
// One iteration is enough, as the body itself loops for g_seconds.
BENCHMARK(BM_Paint16MovingPictures)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    RunWidgetBenchmarks(argc, argv, g_seconds);
    return 0;
}
