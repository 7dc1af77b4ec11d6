#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class IRecordHandler;

// The sound the room plays: every source the room plays (another client's voice, a simulated
// participant's, a broadcast file's) hands its PCM blocks in as they arrive, and while the
// speaker is open or a recorder is registered with a channel a thread of its own mixes them into
// one 16 kHz mono stream, 20 ms blocks of 640 bytes, one every 20 ms: to the speaker, and to the
// recorders, so that a recording's sound runs with its pictures. A block with nobody speaking is
// silence; a recorder gets silence while `muted` answers true (the room plays nothing then).
// Another client's voice waits until 40 ms of it are here (after a pause too) and keeps at most
// a block more: arrival that varies by that much plays on without a gap. Each time it runs dry
// while playing, it is held a block longer from then on, up to kVoiceDeepestSamples (a busy
// machine holds up the sender, the relay or this client that long now and then), and a block
// shorter again after kCalmSeconds without. What a mix held up on a busy machine owes is due
// already, not held: the voice keeps that much more until the mix catches up. The speaker
// test's sound is heard on the speaker only: it is no sound of the room, so a recording does
// not get it. What the listener lost is logged every kReportSeconds in which something was
// lost: per voice, how often it ran dry while playing (the rest of the block silent, then a
// wait until it is held again; a sender who stops runs dry too), how much of it came in a burst
// beyond what it keeps and was dropped, and how long it is held now; and how far the mix
// itself fell behind its clock.
class RoomSound
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBlockSamples = kSampleRate / 50;    // 20 ms
    // A source more than this far ahead of the mix loses its oldest samples: the recording
    // stays as current as what is heard.
    static constexpr int kMaxQueuedSamples = kBlockSamples * 8;
    // Another client's voice: what is held before it plays at first, and at most.
    static constexpr int kVoiceStartSamples = kBlockSamples * 2;
    static constexpr int kVoiceDeepestSamples = kBlockSamples * 10;
    static constexpr int kCalmSeconds = 20;
    // The speaker test's sound waiting to be played, at most: enough for a feeder on a busy
    // window's thread.
    static constexpr int kTestSoundSamples = kSampleRate / 2;
    static constexpr int kReportSeconds = 10;
    // A mix held up catches up on what it owes, up to this many blocks at once.
    static constexpr int kMostAtOnce = 50;
    using Speaker = std::function<void(const std::int16_t *samples, int count)>;

    explicit RoomSound(std::function<bool()> muted);
    ~RoomSound();

    RoomSound(const RoomSound &) = delete;
    RoomSound &operator=(const RoomSound &) = delete;

    // A block of 16-bit PCM of a played source at `sampleRate` with `channels` (1 or 2); taken
    // only while the mix runs (the speaker is open or a recorder is registered). Other rates
    // than 16 kHz are not mixed (none of the stand-in's sources sends one); a stereo block is
    // mixed down.
    void Put(std::uint16_t mediaId, const QByteArray &pcm, int sampleRate, int channels);
    // Decoded samples (16 kHz mono) of another client's voice.
    void PutVoice(std::uint16_t mediaId, const std::int16_t *samples, int count);
    // A block of the speaker test's sound (16 kHz mono), whose feeder offers each block until it
    // is taken: taken whole while less than kTestSoundSamples of it wait, else refused (false),
    // so that a feeder faster than the speaker loses nothing. Taken and dropped while the mix
    // does not run.
    bool OfferTestSound(const std::int16_t *samples, int count);
    // Drops what waits of the speaker test's sound: a stopped test is silent at once.
    void EndTestSound();

    // Every mixed block goes to `speaker` (on the mixing thread) from now on; an empty function
    // ends that, waiting for a block being handed over.
    void SetSpeaker(Speaker speaker);

    // `owner` (a channel) registers `handler`, or with null its registration ends; a handler
    // that several owners register gets each block once. Ending a registration waits for a
    // block being handed over, so the handler is not called afterwards.
    void SetRecorder(const void *owner, IRecordHandler *handler);

private:
    struct Queue
    {
        std::deque<std::int16_t> samples;
        std::size_t most = kMaxQueuedSamples;
        std::size_t start = 0;      // held before the source is mixed (again)
        bool waiting = true;
        bool voice = false;         // another client's
    };
    // How long another client's voice is held before it plays (again).
    struct Depth
    {
        std::size_t start = kVoiceStartSamples;
        std::chrono::steady_clock::time_point calmSince;    // it ran dry, or was held shorter
    };
    using Depths = std::map<std::uint16_t, Depth>;
    using Queues = std::map<std::uint16_t, Queue>;
    // What a voice lost since the last report.
    struct Losses
    {
        int dry = 0;                // times it ran dry while playing
        std::size_t dropped = 0;    // samples beyond what it keeps
    };

    // One block of the mix: takes up to kBlockSamples from every source that is not waiting
    // (a source with fewer adds silence for the rest and waits again; a voice that does so is
    // counted in `losses` and held longer in `depths` from `now` on) and clips the sum.
    static void MixBlock(Queues &queues, std::map<std::uint16_t, Losses> &losses, Depths &depths,
                         std::chrono::steady_clock::time_point now, std::int16_t *out);
    // Logs and forgets the losses, and the mix's lateness, when there were any.
    void ReportLosses(std::chrono::milliseconds mostBehind);
    // With m_deliverMutex and m_mutex held: starts the mixing thread when it has someone to
    // hand blocks to, or takes it out of `ended` to be joined when it has none.
    void UpdateThread(std::thread &ended);
    void Run();

    std::function<bool()> m_muted;
    std::mutex m_deliverMutex;      // held while a block is handed to the handlers
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<const void *, IRecordHandler *> m_recorders;
    Speaker m_speaker;
    Queues m_queues;
    std::map<std::uint16_t, Losses> m_losses;
    Depths m_depths;
    std::deque<std::int16_t> m_testSound;
    bool m_warnedRate = false;
    bool m_stop = false;
    // When the mix's next block is due: a mix held up owes the blocks since.
    std::chrono::steady_clock::time_point m_due;
    std::thread m_thread;
};
