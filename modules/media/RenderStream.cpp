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
    , m_picture(source.mediaId, source.name,
                [](QSize size) { return StandInHost::Instance().Spares().Take(size); })
{
    if (m_source.frameRate <= 0 || m_source.frameRate > 60)
        m_source.frameRate = 15;
    m_next = RenderLoop::Clock::now();
    RenderLoop &loop = StandInHost::Instance().Renders();
    if (m_source.camera) {
        m_watch = m_source.camera->Watch(
            [this, loop = &loop](const QImage &image, const CameraFeed::Picture &picture,
                                 std::uint64_t serial) {
                if (HandOver(image, picture, serial))
                    return;
                // The loop draws it: the picture's number differs from the one shown. Not marked
                // fresh, which would draw again a picture that the loop, busy right now, has
                // just taken from the feed and shown.
                loop->Wake(*this);
            });
    }
    // The first picture at once.
    loop.Add(*this);
}

RenderStream::~RenderStream()
{
    // No feed picture wakes the stream any more, and the loop is done with it.
    if (m_source.camera)
        m_source.camera->Unwatch(m_watch);
    RenderLoop &loop = StandInHost::Instance().Renders();
    loop.Remove(*this);
    // Buffers no window holds go to the next stream; the loop lets go of the rest, so that a
    // crowd leaving does not hold up the caller with returning their memory.
    m_last = QImage();
    loop.Post([buffers = std::move(m_buffers), base = m_picture.TakeBase()]() mutable {
        SparePictures &spares = StandInHost::Instance().Spares();
        for (QImage &buffer : buffers)
            spares.Give(std::move(buffer));
        spares.Give(std::move(base));
    });
}

void RenderStream::SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                  std::int32_t bottom)
{
    {
        std::lock_guard lock(m_mutex);
        m_rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        m_fresh = true;
    }
    StandInHost::Instance().Renders().Wake(*this);
}

int RenderStream::Snapshot(const char16_t *path)
{
    if (!path)
        return 0;
    QImage last;
    std::shared_ptr<const IVideoPicture> picture;
    {
        std::lock_guard lock(m_mutex);
        last = m_last;
        picture = m_lastPicture;
    }
    if (picture)
        last = VideoPictureImage(*picture);
    return !last.isNull() && last.save(QString::fromUtf16(path), "BMP") ? 1 : 0;
}

void RenderStream::SetCaption(const char16_t *text, std::int32_t x, std::int32_t y,
                              std::int32_t visible)
{
    {
        std::lock_guard lock(m_mutex);
        m_caption = text ? QString::fromUtf16(text) : QString();
        m_captionAt = QPoint(x, y);
        m_captionVisible = visible != 0;
        m_fresh = true;
    }
    StandInHost::Instance().Renders().Wake(*this);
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
    SparePictures &spares = StandInHost::Instance().Spares();
    spares.Give(std::move(m_buffers[i]));
    m_buffers[i] = spares.Take(size);
    m_marks[i] = {};
    return int(i);
}

bool RenderStream::HandOver(const QImage &image,
                            const std::shared_ptr<const IVideoPicture> &picture,
                            std::uint64_t serial)
{
    if ((image.isNull() && !picture) || m_paused.load())
        return false;
    IMediaWindowHost *host = StandInHost::Instance().WindowHost();
    if (!host)
        return false;
    // Under the lock throughout, so that the thread's pictures and these reach the window in
    // the order they were made: a picture drawn for an older size never follows a newer one.
    std::lock_guard lock(m_mutex);
    const bool broadcast = (m_source.mediaId & 7) == 7;
    const QSize own = picture ? picture->Size() : image.size();
    const QSize size = ShownSize(m_rect, picture);
    if (m_drawing || m_fresh || !m_notified || (!picture && own != size)
        || (m_captionVisible && !m_caption.isEmpty()) || (broadcast && m_told != own))
        return false;
    // A decoded picture goes as it is: the window's host converts it once, at the size the
    // window shows it, into a picture the window lent or straight into its place on the
    // screen. Converted here into a picture of its own, it was copied there again on the UI
    // thread, which cost more than the conversion saved (a large window's 8 MB a picture).
    m_shownSerial = serial;
    Show(host, picture ? QImage() : image, picture, m_rect);
    return true;
}

QSize RenderStream::ShownSize(const QRect &rect, const CameraFeed::Picture &picture)
{
    if (rect.isValid() && !rect.isEmpty())
        return rect.size();
    return picture ? picture->Size() : kNativeSize;
}

QImage RenderStream::Convert(const IVideoPicture &picture, QImage &buffer)
{
    if (!picture.ConvertInto(buffer.bits(), buffer.bytesPerLine(), buffer.size()))
        buffer.fill(Qt::black);
    return buffer;
}

void RenderStream::Show(IMediaWindowHost *host, const QImage &image,
                        const CameraFeed::Picture &picture, const QRect &rect)
{
    m_last = image;
    m_lastPicture = picture;
    if (!host)
        return;
    const QRect target = rect.isValid() ? rect : QRect();
    if (picture)
        host->PostPicture(m_window, m_source.mediaId, picture, image, target);
    else
        host->PostFrame(m_window, m_source.mediaId, image, target);
}

RenderLoop::Clock::time_point RenderStream::Serve()
{
    using Clock = RenderLoop::Clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / m_source.frameRate);
    QRect rect;
    QString caption;
    QPoint captionAt;
    bool captionVisible = false;
    bool fresh = false;
    std::uint64_t shownSerial = 0;
    {
        std::lock_guard lock(m_mutex);
        fresh = m_fresh;
        m_fresh = false;
        m_drawing = true;
        rect = m_rect;
        caption = m_caption;
        captionAt = m_captionAt;
        captionVisible = m_captionVisible;
        shownSerial = m_shownSerial;
    }
    // When the stream is due next: at the frame rate, or at the feed's next picture.
    const auto due = [this] {
        std::lock_guard lock(m_mutex);
        m_drawing = false;
        return m_fromFeed ? RenderLoop::kWhenWoken : m_next;
    };
    const auto now = Clock::now();
    if (now >= m_next) {
        m_next += period;
        if (now > m_next + period)
            m_next = now;     // fell behind: keep the pace from here instead of racing
    }

    if (m_paused.load()) {
        m_fromFeed = false;   // look again at the frame rate for the end of the pause
        return due();
    }
    std::uint64_t serial = 0;
    CameraFeed::Picture picture;
    const QImage camera = m_source.camera ? m_source.camera->Get(serial, picture) : QImage();
    const QSize size = ShownSize(rect, picture);
    m_fromFeed = !camera.isNull() || picture;
    // A feed's picture is shown once; the window keeps it until the next one.
    if (m_fromFeed && !fresh && serial == shownSerial)
        return due();
    const bool withCaption = captionVisible && !caption.isEmpty();
    QImage image;
    if (!camera.isNull() && camera.size() == size && !withCaption) {
        image = camera;     // shared, not copied: the feed's producer never draws into it again
    } else {
        const int buffer = FreeBuffer(size);
        QImage &target = m_buffers[std::size_t(buffer)];
        TestPicture::Marks &marks = m_marks[std::size_t(buffer)];
        if (picture) {
            Convert(*picture, target);
            marks = {};
        } else if (!camera.isNull()) {
            QPainter painter(&target);
            painter.drawImage(target.rect(), camera);
            marks = {};
        } else {
            m_picture.Draw(target, marks, m_frame, m_source.frameRate);
        }
        if (withCaption) {
            marks = {};     // the caption may lie anywhere: the next picture starts afresh
            QPainter painter(&target);
            painter.setPen(Qt::white);
            painter.drawText(captionAt + QPoint(0, painter.fontMetrics().ascent()), caption);
        }
        image = target;
    }
    ++m_frame;
    IMediaWindowHost *host = StandInHost::Instance().WindowHost();
    std::lock_guard lock(m_mutex);
    m_drawing = false;
    m_shownSerial = serial;
    // The window gets a shared copy; the buffer is drawn again only once it let go.
    Show(host, image, picture, rect);
    if (host) {
        // The notice carries the picture's own size (0 for the test picture); a broadcast's
        // window hears again when the size of the file's pictures is known or changes.
        const QSize own = picture ? picture->Size() : camera.isNull() ? QSize() : camera.size();
        const bool broadcast = (m_source.mediaId & 7) == 7;
        if (!m_notified || (broadcast && own.isValid() && own != m_told)) {
            m_notified = true;
            m_told = own;
            const LPARAM size = own.isValid() ? LPARAM((own.height() << 16) | own.width()) : 0;
            host->PostNotify(m_window, m_notify, m_source.mediaId, size);
        }
    }
    return m_fromFeed ? RenderLoop::kWhenWoken : m_next;
}
