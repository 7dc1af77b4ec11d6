#include "RenderStream.h"

#include "CameraFeed.h"
#include "StandInHost.h"

#include "interfaces/IMediaWindowHost.h"

#include <QPainter>

#include <chrono>

RenderStream::RenderStream(const Source &source, HWND window, std::uint32_t notifyMessage)
    : m_source(source)
    , m_window(window)
    , m_notify(notifyMessage)
    , m_picture(source.mediaId, source.name)
{
    if (m_source.frameRate <= 0 || m_source.frameRate > 60)
        m_source.frameRate = 15;
    m_thread = std::thread([this] { Run(); });
}

RenderStream::~RenderStream()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void RenderStream::SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                  std::int32_t bottom)
{
    std::lock_guard lock(m_mutex);
    m_rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int RenderStream::Snapshot(const char16_t *path)
{
    if (!path)
        return 0;
    QImage last;
    {
        std::lock_guard lock(m_mutex);
        last = m_last;
    }
    return !last.isNull() && last.save(QString::fromUtf16(path), "BMP") ? 1 : 0;
}

void RenderStream::SetCaption(const char16_t *text, std::int32_t x, std::int32_t y,
                              std::int32_t visible)
{
    std::lock_guard lock(m_mutex);
    m_caption = text ? QString::fromUtf16(text) : QString();
    m_captionAt = QPoint(x, y);
    m_captionVisible = visible != 0;
}

void RenderStream::Run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / m_source.frameRate);
    auto next = Clock::now();
    std::int64_t frame = 0;
    bool notified = false;
    QImage image;
    for (;;) {
        QRect rect;
        QString caption;
        QPoint captionAt;
        bool captionVisible = false;
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
            rect = m_rect;
            caption = m_caption;
            captionAt = m_captionAt;
            captionVisible = m_captionVisible;
        }
        next += period;
        const auto now = Clock::now();
        if (now > next + period)
            next = now;     // fell behind: keep the pace from here instead of racing

        if (m_paused.load())
            continue;
        const QSize size = rect.isValid() && !rect.isEmpty() ? rect.size() : kNativeSize;
        const QImage camera = m_source.camera ? m_source.camera->Get() : QImage();
        if (!camera.isNull())
            image = camera.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_RGB32);
        else
            m_picture.Draw(image, size, frame, m_source.frameRate);
        if (captionVisible && !caption.isEmpty()) {
            QPainter painter(&image);
            painter.setPen(Qt::white);
            painter.drawText(captionAt + QPoint(0, painter.fontMetrics().ascent()), caption);
        }
        ++frame;
        {
            std::lock_guard lock(m_mutex);
            m_last = image;
        }
        IMediaWindowHost *host = StandInHost::Instance().WindowHost();
        if (!host)
            continue;
        // Hand over a shared copy: the next picture is drawn into a fresh buffer once the
        // window still holds this one.
        host->PostFrame(m_window, m_source.mediaId, image, rect.isValid() ? rect : QRect());
        if (!notified) {
            notified = true;
            host->PostNotify(m_window, m_notify, m_source.mediaId, 0);
        }
    }
}
