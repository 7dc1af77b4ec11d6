/*
 * Connects a Qt camera to a sink through a capture session and passes each frame, converted to an
 * image, to the shared feed until destruction.
 */
#include "StandInCamera.h"

#include "CameraFeed.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

StandInCamera::StandInCamera(int device, std::shared_ptr<CameraFeed> feed)
    : m_feed(std::move(feed))
{
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    // An index without a camera leaves the pointers null, so IsActive() reports false.
    if (device < 0 || device >= devices.size())
        return;
    m_camera = std::make_unique<QCamera>(devices[device]);
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // The handler holds its own reference to the feed and, connected directly, runs on whichever
    // thread delivers the frame.
    std::shared_ptr<CameraFeed> target = m_feed;
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, this,
                     [target](const QVideoFrame &frame) { target->Set(frame.toImage()); },
                     Qt::DirectConnection);
    m_camera->start();
}

StandInCamera::~StandInCamera()
{
    if (m_camera)
        m_camera->stop();
    m_feed->Set(QImage());
}

bool StandInCamera::IsActive() const
{
    return m_camera && m_camera->isActive();
}
