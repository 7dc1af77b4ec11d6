#pragma once

#include "RenderLoop.h"
#include "TestPicture.h"

#include "interfaces/IMediaWindowHost.h"
#include "interfaces/IVideoRenderer.h"
#include "platform/WinTypes.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// One source rendered into one window: the stand-in's render loop hands pictures to the
// client's window host. A source with a feed (the own camera, a stream received from another
// client) shows each new picture of the feed once, as it comes; a picture that has the window's
// size and needs no caption, and a decoded picture (which the window's host converts once, at
// the size the window shows it, into the window's own picture), go to the window as
// they are, straight from the feed's producer, without waking the loop. The loop draws the
// rest into buffers the window has let go of: a feed's image of another size, captions, and
// the test picture at the source's frame rate while there is no picture in the feed or no
// feed.
// The first picture is followed by the notify message the caller named. Once the stream is
// destroyed nothing of it runs any more.
class CameraFeed;

class RenderStream final : public IVideoRenderer, private RenderLoop::Job
{
public:
    struct Source
    {
        std::uint16_t mediaId = 0;
        QString name;
        int frameRate = 15;
        std::shared_ptr<CameraFeed> camera;   // the own camera or a received stream; else null
    };

    RenderStream(const Source &source, HWND window, std::uint32_t notifyMessage);
    ~RenderStream();

    RenderStream(const RenderStream &) = delete;
    RenderStream &operator=(const RenderStream &) = delete;

    HWND Window() const { return m_window; }
    void SetPaused(bool paused) { m_paused.store(paused); }

    void Slot0() override {}
    void Slot1() override {}
    void SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) override;
    void Slot3() override {}
    int Snapshot(const char16_t *path) override;
    void SetCaption(const char16_t *text, std::int32_t x, std::int32_t y,
                    std::int32_t visible) override;

private:
    // One turn of the loop: shows what is new or due; returns when the stream is due again.
    RenderLoop::Clock::time_point Serve() override;
    // Passes a feed's new picture on from the producer's thread when it needs no drawing;
    // false leaves it to the loop.
    bool HandOver(const QImage &image, const std::shared_ptr<const IVideoPicture> &picture,
                  std::uint64_t serial);
    // Under m_mutex: keeps the image (and the decoded picture it was converted from, for a
    // snapshot at the picture's own size) as the one shown last and posts them to the window
    // (when there is a host) for `rect`, the whole window when invalid.
    void Show(IMediaWindowHost *host, const QImage &image,
              const std::shared_ptr<const IVideoPicture> &picture, const QRect &rect);
    // A picture buffer of that size that no window holds any more.
    int FreeBuffer(QSize size);
    // The size pictures are shown at in a window whose display rectangle is `rect`.
    static QSize ShownSize(const QRect &rect, const std::shared_ptr<const IVideoPicture> &picture);
    // The picture converted into the buffer at the buffer's size (black when it cannot be).
    static QImage Convert(const IVideoPicture &picture, QImage &buffer);

    static constexpr QSize kNativeSize{640, 360};

    Source m_source;
    HWND m_window;
    std::uint32_t m_notify;
    TestPicture m_picture;

    std::mutex m_mutex;                 // guards what the UI thread changes
    bool m_fresh = false;               // a new feed picture, size or caption to show
    int m_watch = 0;
    QRect m_rect;
    QString m_caption;
    QPoint m_captionAt;
    bool m_captionVisible = false;
    QImage m_last;
    std::shared_ptr<const IVideoPicture> m_lastPicture;     // what m_last was converted from
    bool m_drawing = false;             // the loop is making a picture: it posts next
    std::uint64_t m_shownSerial = 0;    // the feed's picture last passed on
    bool m_notified = false;            // the notify message went out ...
    QSize m_told;                       // ... with this picture size

    // Used by the loop.
    // Pictures on their way to the window or held by it are not drawn over.
    std::array<QImage, 4> m_buffers;
    std::array<TestPicture::Marks, 4> m_marks{};
    RenderLoop::Clock::time_point m_next;   // when the test picture is due
    std::int64_t m_frame = 0;
    bool m_fromFeed = false;    // the last picture came from the feed: wait for the next one

    std::atomic<bool> m_paused{false};
};
