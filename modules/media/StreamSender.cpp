/*
 * Runs one thread that paces, draws, encodes and sends the pictures of a single source. Each round
 * reads the capture's settings afresh, so changes take effect without restarting the sender. The
 * encoder and the schedule belong to the thread alone; only the stop flag is shared, under
 * m_mutex. The capture must outlive the sender.
 */
#include "StreamSender.h"

#include "CameraFeed.h"
#include "StandInCapture.h"
#include "TestPicture.h"
#include "VideoEncoder.h"

#include "LoopbackFrameCounter.h"
#include "LoopbackService.h"

#include <QPainter>

#include <chrono>

StreamSender::StreamSender(std::uint16_t mediaId, StandInCapture &capture)
    : m_mediaId(mediaId)
    , m_capture(capture)
{
    m_thread = std::thread([this] { Run(); });
}

StreamSender::~StreamSender()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so the thread cannot check the flag, miss the notification and then
        // sleep on until its next deadline.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StreamSender::Run()
{
    using Clock = std::chrono::steady_clock;
    LoopbackMediaHub &hub = LoopbackService::Instance().Media();
    // The picture carries the name the user logged in with, as the others' lists show him;
    // the media id when none is known.
    QString name = hub.UserName(m_mediaId);
    if (name.isEmpty())
        name = QStringLiteral("ID %1").arg(m_mediaId);
    else if (m_mediaId & 7)
        name += QStringLiteral("-%1").arg((m_mediaId & 7) + 1);
    TestPicture picture(m_mediaId, name);
    TestPicture::Marks marks{};
    std::unique_ptr<VideoEncoder> encoder;
    int encoderRate = 0;
    int encoderBitRate = 0;
    std::uint32_t frame = 0;
    const auto started = Clock::now();
    auto next = started;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Returns true only on a stop; a timeout means the next picture is due.
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
        }
        const int rate = m_capture.FrameRate();
        // Added to the previous deadline, so that encoding time does not slow the rate: 30
        // pictures a second gives steps of 33,333,333 ns. A rate of 0 counts as 1 to avoid
        // dividing by zero.
        next += std::chrono::nanoseconds(1'000'000'000 / std::max(1, rate));
        const auto now = Clock::now();
        // When a round starts more than a whole period late, the missed deadlines are dropped
        // instead of being caught up in a burst.
        if (now > next)
            next = now;
        const bool live = (m_capture.IsCapturing() || m_capture.IsPlaying())
                          && m_capture.IsSending() && hub.IsAttached(m_mediaId);
        // Checks again every 200 ms while idle. Dropping the encoder makes sending resume with a
        // new one, whose first picture needs no earlier ones.
        if (!live) {
            encoder.reset();
            next = now + std::chrono::milliseconds(200);
            continue;
        }
        const QSize size(m_capture.Width(), m_capture.Height());
        const int bitRate = m_capture.BitRate();
        if (!encoder || encoder->Size() != size || encoderRate != rate
            || encoderBitRate != bitRate) {
            encoder = std::make_unique<VideoEncoder>(size, rate, bitRate);
            encoderRate = rate;
            encoderBitRate = bitRate;
            marks = {};
            if (!encoder->IsOpen()) {
                next = now + std::chrono::seconds(1);
                continue;
            }
            LoopbackService::Instance().Record(
                QStringLiteral("media sends id=%1 %2x%3 %4 kbit/s as \"%5\"")
                    .arg(m_mediaId)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(encoder->BitRate() / 1000)
                    .arg(name));
        }
        QImage image(size, QImage::Format_RGB32);
        const QImage camera = m_capture.Feed()->Get();
        if (!camera.isNull()) {
            // Stretches the camera picture over the whole image. The temporary painter ends with
            // this statement, before the image is encoded.
            QPainter(&image).drawImage(image.rect(), camera);
        } else {
            picture.Draw(image, marks, frame, rate);
            LoopbackFrameCounter::Stamp(image, frame);
            marks = {};     // the counter row is not among the picture's marks
        }
        const QByteArray packet = encoder->Encode(image);
        // Counts pictures given to the encoder, including those that yield no packet, but does not
        // advance while idle.
        ++frame;
        if (packet.isEmpty())
            continue;
        LoopbackWire::MediaHeader header;
        header.mediaId = m_mediaId;
        header.kind = LoopbackWire::MediaH264;
        header.width = std::uint16_t(size.width());
        header.height = std::uint16_t(size.height());
        // Milliseconds since the thread started, taken before drawing and encoding. A new encoder
        // does not reset them, and 32 bits wrap after about 49.7 days.
        header.timestampMs = std::uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count());
        hub.Send(header, packet);
    }
}
