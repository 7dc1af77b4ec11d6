/*
 * Runs a thread that repeatedly reads the shared area, shrinks it, compresses it to JPEG and hands
 * it to the media hub, from construction until destruction. Read picks the source: X11 directly,
 * or a grab queued on the application's thread and collected a turn later. The placement of the
 * last picture is kept under m_mutex, so that other threads can map a viewer's pointer back to the
 * screen.
 */
#include "ScreenSender.h"

#include "X11Screen.h"

#include "LoopbackService.h"

#include "foundation/Log.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>

namespace {

constexpr QSize kMaxSize{1280, 720};
constexpr int kJpegQuality = 85;

} // namespace

ScreenSender::ScreenSender(std::uint16_t sharerId, std::shared_ptr<X11Screen> x11,
                           std::uint32_t window, int rate)
    : m_sharerId(sharerId)
    , m_x11(std::move(x11))
    , m_window(window)
    , m_periodMs(1000 / (rate >= 1 && rate <= 30 ? rate : 5))
{
    // Started in the body, when the members Run uses have been initialised.
    m_thread = std::thread([this] { Run(); });
}

ScreenSender::~ScreenSender()
{
    {
        // Set under the mutex, so the change cannot fall between the thread's check of m_stop and
        // its wait, where the wake-up would be lost.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits for a picture in progress, so destruction can take as long as one turn's work.
    m_thread.join();
}

ScreenSender::Placement ScreenSender::LastPlacement() const
{
    std::lock_guard lock(m_mutex);
    return m_placement;
}

QImage ScreenSender::Read(QRect &area)
{
    if (m_x11 && m_x11->IsOpen()) {
        area = m_x11->Area(m_window);
        // An empty area yields a null picture, which Run skips before trying again next turn.
        return area.isEmpty() ? QImage() : m_x11->Capture(area);
    }
    // Without X11 the primary screen is grabbed on the application's thread (a screen may be
    // read only there); the picture is taken at the next turn.
    QImage picture;
    {
        std::lock_guard lock(m_grab->mutex);
        // Taking the picture out leaves a null one, so a grab is not sent twice; the first turn
        // finds none.
        picture = std::exchange(m_grab->picture, QImage());
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The queued call holds only a weak reference and not `this`, because it may run after the
        // sender is gone; the grab is then dropped.
        const std::weak_ptr<Grab> weak = m_grab;
        QMetaObject::invokeMethod(
            app,
            [weak] {
                QScreen *screen = QGuiApplication::primaryScreen();
                const QImage grabbed = screen ? screen->grabWindow(0).toImage() : QImage();
                if (const auto grab = weak.lock()) {
                    std::lock_guard lock(grab->mutex);
                    grab->picture = grabbed;
                }
            },
            Qt::QueuedConnection);
    }
    area = QRect(QPoint(0, 0), picture.size());
    return picture;
}

void ScreenSender::Run()
{
    LoopbackMediaHub &hub = LoopbackService::Instance().Media();
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        QRect area;
        QImage picture = Read(area);
        if (!picture.isNull()) {
            // Only larger pictures are scaled, with their proportions kept: 1920 x 1080 becomes
            // 1280 x 720, and 1600 x 1200 becomes 960 x 720.
            if (picture.width() > kMaxSize.width() || picture.height() > kMaxSize.height())
                picture =
                    picture.scaled(kMaxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            if (!picture.save(&buffer, "JPG", kJpegQuality)) {
                QV_LOG_WARN("screen sharing: a picture cannot be compressed");
            } else if (jpeg.size() > qsizetype(LoopbackWire::kMaxFrameLength) - 64) {
                // Left out; the next may compress better.
                QV_LOG_WARN("screen sharing: a picture of %lld bytes does not fit a frame",
                            static_cast<long long>(jpeg.size()));
            } else {
                {
                    // The area is in screen pixels and the size is the scaled one; control points
                    // are converted between the two. Stored before sending, so it is in place when
                    // a viewer reacts to this picture.
                    std::lock_guard lock(m_mutex);
                    m_placement = {area, picture.size()};
                }
                LoopbackWire::MediaHeader header;
                header.mediaId = m_sharerId;
                header.kind = LoopbackWire::MediaScreen;
                header.width = std::uint16_t(picture.width());
                header.height = std::uint16_t(picture.height());
                // Milliseconds since the thread started; 32 bits wrap after about 49 days.
                header.timestampMs = std::uint32_t(
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count());
                hub.Send(header, jpeg);
            }
        }
        // The wait begins after the work, so pictures are spaced by the period plus the time spent
        // making one. It returns true only once m_stop is set.
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_stop; }))
            return;
    }
}
