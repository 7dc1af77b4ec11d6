#pragma once

#include "interfaces/IMediaWindowHost.h"
#include "interfaces/VideoPictureImage.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

// The latest picture of a source that arrives from elsewhere (an own camera, a stream received
// from another client), written by its producer and read by the render streams that show it.
// A render stream that watches the feed is woken by every new picture instead of polling.
// A picture is an image (a camera's) or a decoded picture (a received stream's) that is
// converted at the size it is shown; the feed holds one of the two.
class CameraFeed
{
public:
    using Picture = std::shared_ptr<const IVideoPicture>;

    void Set(const QImage &image) { Set(image, nullptr); }
    void Set(const Picture &picture) { Set(QImage(), picture); }
    // The latest picture as an image (a decoded one converted at its own size).
    QImage Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_picture ? VideoPictureImage(*m_picture) : m_image;
    }
    // The picture with its number, which grows with every Set: the image, else null and the
    // decoded picture in `picture`.
    QImage Get(std::uint64_t &serial, Picture &picture) const
    {
        std::lock_guard lock(m_mutex);
        serial = m_serial;
        picture = m_picture;
        return m_image;
    }

    // `wake` runs (on the producer's thread, briefly) after every Set until Unwatch, with the
    // new picture and its number; it must not call the feed.
    using Watcher =
        std::function<void(const QImage &image, const Picture &picture, std::uint64_t serial)>;
    int Watch(Watcher wake)
    {
        std::lock_guard lock(m_mutex);
        const int token = m_nextToken++;
        m_watchers.emplace(token, std::move(wake));
        return token;
    }
    void Unwatch(int token)
    {
        std::lock_guard lock(m_mutex);
        m_watchers.erase(token);
    }

private:
    void Set(const QImage &image, const Picture &picture)
    {
        std::lock_guard lock(m_mutex);
        m_image = image;
        m_picture = picture;
        ++m_serial;
        // Called under the lock, so that Unwatch never returns while one is running.
        for (const auto &[token, wake] : m_watchers)
            wake(m_image, m_picture, m_serial);
    }

    mutable std::mutex m_mutex;
    QImage m_image;
    Picture m_picture;
    std::uint64_t m_serial = 0;
    std::map<int, Watcher> m_watchers;
    int m_nextToken = 1;
};
