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

int RenderStream::FreeBuffer(QSize size)
{
    for (std::size_t i = 0; i < m_buffers.size(); ++i) {
        if (m_buffers[i].size() == size && m_buffers[i].isDetached())
            return int(i);
    }
    std::size_t i = 0;
    while (i < m_buffers.size() && !m_buffers[i].isNull() && !m_buffers[i].isDetached())
        ++i;
    // With every buffer still held, the first is replaced.
    if (i == m_buffers.size())
        i = 0;
    m_buffers[i] = QImage(size, QImage::Format_RGB32);
    m_marks[i] = {};
    return int(i);
}

void RenderStream::Run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / m_source.frameRate);
    auto next = Clock::now();
    std::int64_t frame = 0;
    bool notified = false;
    QSize told;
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
        const int buffer = FreeBuffer(size);
        QImage &image = m_buffers[std::size_t(buffer)];
        TestPicture::Marks &marks = m_marks[std::size_t(buffer)];
        if (!camera.isNull()) {
            QPainter painter(&image);
            painter.drawImage(image.rect(), camera);
            marks = {};
        } else {
            m_picture.Draw(image, marks, frame, m_source.frameRate);
        }
        if (captionVisible && !caption.isEmpty()) {
            marks = {};     // the caption may lie anywhere: the next picture starts afresh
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
        // The window gets a shared copy; the buffer is drawn again only once it let go.
        host->PostFrame(m_window, m_source.mediaId, image, rect.isValid() ? rect : QRect());
        // The notice carries the picture's own size (0 for the test picture); a broadcast's
        // window hears again when the size of the file's pictures is known or changes.
        const QSize own = camera.isNull() ? QSize() : camera.size();
        const bool broadcast = (m_source.mediaId & 7) == 7;
        if (!notified || (broadcast && own.isValid() && own != told)) {
            notified = true;
            told = own;
            const LPARAM size = own.isValid() ? LPARAM((own.height() << 16) | own.width()) : 0;
            host->PostNotify(m_window, m_notify, m_source.mediaId, size);
        }
    }
}
