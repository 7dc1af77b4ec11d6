#pragma once

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// Sends the own screen through the loopback server while somebody views it: twice a second
// the primary screen is grabbed on the application's thread, scaled to at most 1280 x 720 and
// handed to the media hub as a PNG picture of the sharer's id, which the server relays to the
// other clients of the conference.
class ScreenSender
{
public:
    explicit ScreenSender(std::uint16_t sharerId);
    ~ScreenSender();

    ScreenSender(const ScreenSender &) = delete;
    ScreenSender &operator=(const ScreenSender &) = delete;

private:
    // The latest grab; shared with grabs still queued on the application's thread.
    struct Grab
    {
        std::mutex mutex;
        QImage picture;
    };

    void Run();

    std::uint16_t m_sharerId;
    std::shared_ptr<Grab> m_grab = std::make_shared<Grab>();
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
