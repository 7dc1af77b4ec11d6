#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class StandInCapture;

// Sends one own channel through the loopback server while this process is logged in there:
// at the capture's rate it takes the camera's latest picture (else the channel's test picture
// with its frame counter), encodes it as H.264 at the capture's size and hands it to the
// service's media hub, which relays it to the other clients of the conference. Idle while the
// capture is stopped, sending is off or the user has no link to a server.
class StreamSender
{
public:
    StreamSender(std::uint16_t mediaId, StandInCapture &capture);
    ~StreamSender();

    StreamSender(const StreamSender &) = delete;
    StreamSender &operator=(const StreamSender &) = delete;

private:
    void Run();

    std::uint16_t m_mediaId;
    StandInCapture &m_capture;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
