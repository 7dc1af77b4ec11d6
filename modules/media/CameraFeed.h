#pragma once

#include <QImage>

#include <mutex>

// The latest picture of an own camera, written by the camera and read by the render streams
// of the own source.
class CameraFeed
{
public:
    void Set(const QImage &image)
    {
        std::lock_guard lock(m_mutex);
        m_image = image;
    }
    QImage Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_image;
    }

private:
    mutable std::mutex m_mutex;
    QImage m_image;
};
