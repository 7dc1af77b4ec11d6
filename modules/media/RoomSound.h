#pragma once

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class IRecordHandler;

// The sound the room plays, for the local recording: every source the room plays (another
// client's voice, a simulated participant's, a broadcast file's) hands its PCM blocks in as they
// arrive, and while a recorder is registered with a channel a thread of its own mixes them into
// one 16 kHz mono stream and hands it over in 20 ms blocks of 640 bytes, one every 20 ms, so
// that the recording's sound runs with its pictures. A block with nobody speaking is silence,
// and so is every block while `muted` answers true (the room plays nothing then).
class RoomSound
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockSamples = kSampleRate / 50;    // 20 ms
    // A source more than this far ahead of the mix loses its oldest samples: the recording
    // stays as current as what is heard.
    static constexpr int kMaxQueuedSamples = kBlockSamples * 8;

    explicit RoomSound(std::function<bool()> muted);
    ~RoomSound();

    RoomSound(const RoomSound &) = delete;
    RoomSound &operator=(const RoomSound &) = delete;

    // A block of 16-bit PCM of a played source at `sampleRate` with `channels` (1 or 2); taken
    // only while a recorder is registered. Other rates than 16 kHz are not mixed (none of the
    // stand-in's sources sends one); a stereo block is mixed down.
    void Put(std::uint16_t mediaId, const QByteArray &pcm, int sampleRate, int channels);

    // `owner` (a channel) registers `handler`, or with null its registration ends; a handler
    // that several owners register gets each block once. Ending a registration waits for a
    // block being handed over, so the handler is not called afterwards.
    void SetRecorder(const void *owner, IRecordHandler *handler);

private:
    // One block of the mix: takes up to kBlockSamples from every source (a source with fewer
    // adds silence for the rest) and clips the sum.
    static void MixBlock(std::map<std::uint16_t, std::deque<std::int16_t>> &queues,
                         std::int16_t *out);
    void Run();

    std::function<bool()> m_muted;
    std::mutex m_deliverMutex;      // held while a block is handed to the handlers
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<const void *, IRecordHandler *> m_recorders;
    std::map<std::uint16_t, std::deque<std::int16_t>> m_queues;
    bool m_warnedRate = false;
    bool m_stop = false;
    std::thread m_thread;
};
