#pragma once

#include "camera/CameraSettings.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class ICameraCtrl;
class QThread;

// Steers the own cameras. Requests return at once; a camera thread owns the one controller
// (and its serial port) and carries them out in order, because every serial frame blocks for
// the protocol's pauses. The controller is made for the channel of the request from that
// channel's camera settings, and made again when a request names another channel.
//
// The camera thread is a QThread: Qt SerialPort needs one for the port's notifiers.
class XCameraManager final
{
public:
    // The camera settings of a channel; by default read from the video settings file.
    using SettingsSource = std::function<CameraSettings(unsigned channel)>;
    // Told the result of every request (on the camera thread): 0 also when the channel has no
    // camera or its port could not be opened.
    using ResultHandler = std::function<void(unsigned channel, int action, int result)>;

    explicit XCameraManager(SettingsSource settings = {});
    ~XCameraManager();

    void SetResultHandler(ResultHandler handler);

    // Queues camera action `action` (0 stop, 1 left, 2 right, 3 up, 4 down, 5 ZoomA,
    // 6 ZoomB; anything else stops) for the camera of `channel`. A request equal to the last
    // one still waiting is not queued twice, so a held button does not pile up frames.
    void ControlCamera(unsigned channel, int action);
    // A camera request of another participant (the payload of sub-command 0x107); false when
    // the payload is unusable.
    bool OnRemoteCameraCommand(const void *data, int length);
    // Drops the controller (its port closes); the next request makes a new one from the
    // current settings.
    void ReleaseCamera();
    // Waits until every queued request has been carried out.
    void Flush();

    XCameraManager(const XCameraManager &) = delete;
    XCameraManager &operator=(const XCameraManager &) = delete;

private:
    struct Request
    {
        unsigned channel;
        int action; // -1: release the controller
    };

    void ThreadMain();
    void Queue(const Request &request, bool coalesce);
    void Carry(const Request &request);
    bool MakeController(unsigned channel);

    SettingsSource m_settings;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Request> m_queue;
    ResultHandler m_resultHandler;
    bool m_busy = false;
    bool m_stopping = false;

    std::unique_ptr<QThread> m_thread;

    // Camera thread only.
    ICameraCtrl *m_controller = nullptr;
    unsigned m_channel = 0;
};
