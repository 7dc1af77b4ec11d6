#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The voice of a simulated participant of the loopback service whose sound the room receives:
// while the participant holds the floor (speaks), 20 ms blocks of 16-bit mono PCM at 16 kHz,
// a hum with a pitch of its own that rises and falls like syllables, reach this process's
// listeners of the participant's source through the media hub, as another client's sound does.
// Nothing is sent to other clients: each client hears the simulated participants by itself.
class SimulatedVoice
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockMs = 20;

    explicit SimulatedVoice(std::uint16_t mediaId);
    ~SimulatedVoice();

    SimulatedVoice(const SimulatedVoice &) = delete;
    SimulatedVoice &operator=(const SimulatedVoice &) = delete;

private:
    void Run();

    std::uint16_t m_mediaId;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
