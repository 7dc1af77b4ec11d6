#pragma once

#include <QObject>

#include <memory>

class CameraFeed;

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The own camera of one capture channel, captured with Qt Multimedia. Lives on the thread of
// the application object (Qt Multimedia needs an event loop); each picture goes to the feed.
class StandInCamera : public QObject
{
public:
    StandInCamera(int device, std::shared_ptr<CameraFeed> feed);
    ~StandInCamera() override;

    bool IsActive() const;

private:
    std::shared_ptr<CameraFeed> m_feed;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
};
