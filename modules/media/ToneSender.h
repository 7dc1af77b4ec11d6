#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// The own sound of channel 0 through the loopback server: while audio capture is on and the
// user is logged in there, 20 ms blocks of 16-bit mono PCM at 16 kHz go to the media hub,
// which relays them to the other clients. The stand-in captures no device: the blocks carry a
// generated tone (440 Hz), so that the path runs on machines without audio devices.
class ToneSender
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockMs = 20;
    static constexpr int kToneHz = 440;

    // `active` says whether capture is on; asked before every block.
    ToneSender(std::uint16_t mediaId, std::function<bool()> active);
    ~ToneSender();

    ToneSender(const ToneSender &) = delete;
    ToneSender &operator=(const ToneSender &) = delete;

private:
    void Run();

    std::uint16_t m_mediaId;
    std::function<bool()> m_active;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
