/*
 * Hands camera requests from the callers to one worker thread. Callers append to m_queue under
 * m_mutex and signal m_wake; ThreadMain takes one request at a time and runs it in Carry with the
 * mutex released, so callers are not held up by the serial pauses. Carry reuses the controller or
 * has MakeController replace it, then reports the result. m_busy covers the request that has left
 * the queue but is not finished, so that Flush can wait for it too.
 */
#include "camera/XCameraManager.h"

#include "camera/CameraAction.h"
#include "camera/CameraFactory.h"
#include "camera/CameraRequest.h"
#include "camera/ICameraCtrl.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"

#include <QThread>

namespace {
constexpr int kReleaseRequest = -1;
}

XCameraManager::XCameraManager(SettingsSource settings) : m_settings(std::move(settings))
{
    if (!m_settings) {
        m_settings = [](unsigned channel) {
            return ReadCameraSettings(CConfigManger::Instance().GetConfigVideoIniPath(), channel);
        };
    }
    // Started after m_settings is complete, because the thread calls it without a lock.
    m_thread.reset(QThread::create([this] { ThreadMain(); }));
    m_thread->setObjectName(QStringLiteral("camera"));
    m_thread->start();
}

XCameraManager::~XCameraManager()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Changed under the mutex so that the thread cannot miss it between testing its wait
        // condition and going to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    // Requests still queued are carried out first, so this may last as long as their serial work.
    m_thread->wait();
}

void XCameraManager::SetResultHandler(ResultHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resultHandler = std::move(handler);
}

void XCameraManager::ControlCamera(unsigned channel, int action)
{
    Queue({channel, action}, true);
}

bool XCameraManager::OnRemoteCameraCommand(const void *data, int length)
{
    RemoteCameraCommand command;
    if (!ParseCameraCommand(data, length, &command))
        return false;
    ControlCamera(static_cast<unsigned>(command.channel), command.action);
    return true;
}

void XCameraManager::ReleaseCamera()
{
    // Queued like any other request, so those made earlier still reach the old controller.
    Queue({0, kReleaseRequest}, false);
}

void XCameraManager::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void XCameraManager::Queue(const Request &request, bool coalesce)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the last waiting entry is compared, so left, stop, left stays three requests.
        if (coalesce && !m_queue.empty() && m_queue.back().channel == request.channel
            && m_queue.back().action == request.action)
            return;
        m_queue.push_back(request);
    }
    m_wake.notify_one();
}

void XCameraManager::ThreadMain()
{
    for (;;) {
        Request request {};
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // An empty queue here means m_stopping ended the wait; with requests left, the loop
            // goes on.
            if (m_queue.empty())
                break;
            request = m_queue.front();
            m_queue.pop_front();
            m_busy = true;
        }
        Carry(request);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
    // The controller and its port belong to this thread.
    ReleaseZNPTZ(&m_controller);
}

void XCameraManager::Carry(const Request &request)
{
    if (request.action == kReleaseRequest) {
        ReleaseZNPTZ(&m_controller);
        return;
    }
    int result = 0;
    if ((m_controller && m_channel == request.channel) || MakeController(request.channel)) {
        result = PerformCameraAction(*m_controller, request.action);
        QV_LOG_DEBUG("camera channel %u %s: %d", request.channel,
                     CameraActionName(request.action), result);
    }
    // The handler is copied and then called without the mutex, so it may queue requests itself. It
    // must not call Flush: m_busy is still set and the wait would never end.
    ResultHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handler = m_resultHandler;
    }
    if (handler)
        handler(request.channel, request.action, result);
}

bool XCameraManager::MakeController(unsigned channel)
{
    // The old controller goes first, because the new channel may use the same COM port.
    ReleaseZNPTZ(&m_controller);
    const CameraSettings settings = m_settings(channel);
    if (!settings.IsConfigured())
        return false;

    m_controller = CreateZNPTZ(settings.cameraType, static_cast<unsigned char>(settings.address),
                               0);
    if (!m_controller) {
        QV_LOG_WARN("ControlCamera CreateZNPTZ failed");
        return false;
    }
    // Must come before Open, which uses the stored rate; a rate of 0 or less keeps the
    // controller's own.
    if (settings.baudRate > 0)
        m_controller->SetBaudRate(settings.baudRate);
    if (!m_controller->Open(settings.port)) {
        // Tried again with the next request: the camera may be plugged in by then.
        QV_LOG_WARN("camera of channel %u: COM%d could not be opened", channel, settings.port);
        ReleaseZNPTZ(&m_controller);
        return false;
    }
    m_channel = channel;
    return true;
}
