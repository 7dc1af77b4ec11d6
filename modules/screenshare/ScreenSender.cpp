#include "ScreenSender.h"

#include "LoopbackService.h"

#include "foundation/Log.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>

namespace {

constexpr auto kPeriod = std::chrono::milliseconds(500);
constexpr QSize kMaxSize{1280, 720};

} // namespace

ScreenSender::ScreenSender(std::uint16_t sharerId)
    : m_sharerId(sharerId)
{
    m_thread = std::thread([this] { Run(); });
}

ScreenSender::~ScreenSender()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ScreenSender::Run()
{
    LoopbackMediaHub &hub = LoopbackService::Instance().Media();
    const auto started = std::chrono::steady_clock::now();
    bool warned = false;
    for (;;) {
        // The screen is grabbed on the application's thread (a screen may be read only
        // there); the picture is taken at the next turn.
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            const std::weak_ptr<Grab> weak = m_grab;
            QMetaObject::invokeMethod(
                app,
                [weak] {
                    QScreen *screen = QGuiApplication::primaryScreen();
                    const QImage picture = screen ? screen->grabWindow(0).toImage() : QImage();
                    if (const auto grab = weak.lock()) {
                        std::lock_guard lock(grab->mutex);
                        grab->picture = picture;
                    }
                },
                Qt::QueuedConnection);
        } else if (!warned) {
            QV_LOG_WARN("screen sharing: no screen to grab in this process");
            warned = true;
        }
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, kPeriod, [this] { return m_stop; }))
                return;
        }
        QImage picture;
        {
            std::lock_guard lock(m_grab->mutex);
            picture = std::exchange(m_grab->picture, QImage());
        }
        if (picture.isNull())
            continue;
        if (picture.width() > kMaxSize.width() || picture.height() > kMaxSize.height())
            picture = picture.scaled(kMaxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG"))
            continue;
        // A picture that would not fit one frame is left out (the next may compress better).
        if (png.size() > qsizetype(LoopbackWire::kMaxFrameLength) - 64) {
            QV_LOG_WARN("screen sharing: a picture of %lld bytes does not fit a frame",
                        static_cast<long long>(png.size()));
            continue;
        }
        LoopbackWire::MediaHeader header;
        header.mediaId = m_sharerId;
        header.kind = LoopbackWire::MediaScreen;
        header.width = std::uint16_t(picture.width());
        header.height = std::uint16_t(picture.height());
        header.timestampMs = std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - started)
                                               .count());
        hub.Send(header, png);
    }
}
