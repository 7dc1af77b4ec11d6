/*
 * Queues sound per source and mixes it on one thread into 20 ms blocks for a speaker function and
 * the registered recorders. Put, PutVoice and OfferTestSound fill the queues under m_mutex while
 * that thread runs; Run wakes by its clock, lets MixBlock drain them, then calls the receivers
 * with m_mutex released. SetSpeaker and SetRecorder start or end the thread through UpdateThread.
 * Where both mutexes are needed, m_deliverMutex is taken first; it stays held during the calls
 * out, so a change of receivers waits for the block in progress.
 */
#include "RoomSound.h"

#include "foundation/Log.h"
#include "interfaces/RecordHandler.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr auto kBlockTime =
    std::chrono::milliseconds(RoomSound::kBlockSamples * 1000 / RoomSound::kSampleRate);

} // namespace

// `muted` is asked on the mixing thread for each block, with m_deliverMutex held, so it must not
// call SetSpeaker or SetRecorder; an empty function means not muted.
RoomSound::RoomSound(std::function<bool()> muted)
    : m_muted(std::move(muted))
{
}

RoomSound::~RoomSound()
{
    {
        // Set under the mutex, so that the thread cannot miss it between testing m_stop and going
        // to sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RoomSound::Put(std::uint16_t mediaId, const QByteArray &pcm, int sampleRate, int channels)
{
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable() || m_stop)
        return;
    if (sampleRate != kSampleRate || channels < 1 || channels > 2) {
        // Logged once for the object's lifetime, whichever source comes first, since blocks keep
        // arriving many times a second.
        if (!m_warnedRate)
            QV_LOG_WARN("audio: the sound of %d (%d Hz, %d channel(s)) is not played",
                        int(mediaId), sampleRate, channels);
        m_warnedRate = true;
        return;
    }
    Queue &queue = m_queues[mediaId];
    // Whole frames only: leftover bytes at the end are ignored.
    const qsizetype frames = pcm.size() / (2 * channels);
    for (qsizetype i = 0; i < frames; ++i) {
        std::int32_t sum = 0;
        for (int c = 0; c < channels; ++c) {
            std::int16_t sample = 0;
            std::memcpy(&sample, pcm.constData() + (i * channels + c) * 2, 2);
            sum += sample;
        }
        // The average of the channels, summed in 32 bits so that two loud ones cannot overflow:
        // 30000 and 20000 give 25000.
        queue.samples.push_back(std::int16_t(sum / channels));
    }
    while (queue.samples.size() > queue.most)
        queue.samples.pop_front();
}

void RoomSound::PutVoice(std::uint16_t mediaId, const std::int16_t *samples, int count)
{
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable() || m_stop || count <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // An entry that exists is kept: the depth outlives the queue, which MixBlock erases when the
    // voice runs dry.
    Depth &depth = m_depths.try_emplace(mediaId, Depth{kVoiceStartSamples, now}).first->second;
    if (depth.start > std::size_t(kVoiceStartSamples)
        && now - depth.calmSince >= std::chrono::seconds(kCalmSeconds)) {
        depth.start -= kBlockSamples;
        // Restarting the calm time makes each block shorter cost another kCalmSeconds: from 1280
        // samples back to 640 takes two such steps.
        depth.calmSince = now;
    }
    Queue &queue = m_queues[mediaId];
    queue.voice = true;
    queue.start = depth.start;
    queue.most = depth.start + kBlockSamples;
    queue.samples.insert(queue.samples.end(), samples, samples + count);
    // The whole blocks the mix is behind its clock.
    const auto behind = now - m_due;
    // Negative while the next block is not due yet, hence the lower bound. A mix 65 ms late owes 3
    // blocks, so a voice with a start of 640 may keep 960 + 960 = 1920 samples.
    const auto owed = std::clamp<std::int64_t>(behind / kBlockTime, 0, kMostAtOnce);
    const std::size_t most = queue.most + std::size_t(owed) * kBlockSamples;
    if (queue.samples.size() > most)
        m_losses[mediaId].dropped += queue.samples.size() - most;
    while (queue.samples.size() > most)
        queue.samples.pop_front();
}

bool RoomSound::OfferTestSound(const std::int16_t *samples, int count)
{
    std::lock_guard lock(m_mutex);
    // Answers true although nothing is kept, so that a feeder repeating a refused block does not
    // repeat it for ever.
    if (!m_thread.joinable() || m_stop || count <= 0)
        return true;
    // Filling the queue exactly is allowed: 7680 waiting and 320 offered make 8000 and are taken;
    // with 7681 waiting they are refused.
    if (m_testSound.size() + std::size_t(count) > std::size_t(kTestSoundSamples))
        return false;
    m_testSound.insert(m_testSound.end(), samples, samples + count);
    return true;
}

void RoomSound::EndTestSound()
{
    std::lock_guard lock(m_mutex);
    m_testSound.clear();
}

void RoomSound::MixBlock(Queues &queues, std::map<std::uint16_t, Losses> &losses,
                         Depths &depths, std::chrono::steady_clock::time_point now,
                         std::int16_t *out)
{
    // 32 bits hold the sum of every possible source: 16-bit ids allow at most 65536 of them, each
    // within -32768 to 32767.
    std::int32_t mix[kBlockSamples] = {};
    for (auto it = queues.begin(); it != queues.end();) {
        Queue &queue = it->second;
        // Sources other than voices have a start of 0 and so are mixed at the first turn.
        if (queue.waiting && queue.samples.size() < queue.start) {
            ++it;
            continue;
        }
        queue.waiting = false;
        const std::size_t n = std::min(queue.samples.size(), std::size_t(kBlockSamples));
        for (std::size_t i = 0; i < n; ++i)
            mix[i] += queue.samples[i];
        queue.samples.erase(queue.samples.begin(), queue.samples.begin() + std::ptrdiff_t(n));
        // Only a source that could not fill the block ran dry: one that filled it with its
        // last samples plays on if its next block comes before the next turn (a voice then
        // has that turn's 20 ms more for a late frame, instead of a gap while it waits again).
        if (n < std::size_t(kBlockSamples)) {
            if (queue.voice) {
                ++losses[it->first].dry;
                Depth &depth = depths[it->first];
                // With a start of 640, a voice that has 100 samples left at its turn plays those,
                // then waits for 960.
                depth.start = std::min(depth.start + kBlockSamples,
                                       std::size_t(kVoiceDeepestSamples));
                depth.calmSince = now;
            }
            // The next samples create a new queue, which waits again by default.
            it = queues.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < kBlockSamples; ++i)
        out[i] = std::int16_t(std::clamp(mix[i], -32768, 32767));
}

void RoomSound::UpdateThread(std::thread &ended)
{
    const bool wanted = !m_recorders.empty() || m_speaker;
    if (wanted && !m_thread.joinable()) {
        m_stop = false;
        // PutVoice measures the mix's lateness from m_due, so it needs a current time before the
        // first block is mixed.
        m_due = std::chrono::steady_clock::now();
        m_queues.clear();
        m_losses.clear();
        m_depths.clear();
        m_testSound.clear();
        m_thread = std::thread([this] { Run(); });
    } else if (!wanted && m_thread.joinable()) {
        m_stop = true;
        m_queues.clear();
        m_testSound.clear();
        // Only moved out here: the caller joins it after releasing both mutexes, because Run needs
        // them to reach its end.
        ended = std::move(m_thread);
    }
}

void RoomSound::SetRecorder(const void *owner, IRecordHandler *handler)
{
    std::thread ended;
    {
        // Not to be called from the speaker or a handler: the mixing thread holds this mutex
        // around those calls and would wait for itself.
        std::lock_guard deliver(m_deliverMutex);
        std::lock_guard lock(m_mutex);
        if (handler)
            m_recorders[owner] = handler;
        else
            m_recorders.erase(owner);
        UpdateThread(ended);
    }
    if (ended.joinable()) {
        m_wake.notify_all();
        ended.join();
    }
}

void RoomSound::SetSpeaker(Speaker speaker)
{
    std::thread ended;
    {
        std::lock_guard deliver(m_deliverMutex);
        std::lock_guard lock(m_mutex);
        m_speaker = std::move(speaker);
        UpdateThread(ended);
    }
    if (ended.joinable()) {
        m_wake.notify_all();
        ended.join();
    }
}

void RoomSound::ReportLosses(std::chrono::milliseconds mostBehind)
{
    std::map<std::uint16_t, Losses> losses;
    std::map<std::uint16_t, std::size_t> held;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock and logged after it, so that logging does not hold up the
        // sources.
        losses.swap(m_losses);
        for (const auto &[mediaId, lost] : losses) {
            const auto depth = m_depths.find(mediaId);
            held[mediaId] = depth == m_depths.end() ? kVoiceStartSamples : depth->second.start;
        }
    }
    for (const auto &[mediaId, lost] : losses) {
        QV_LOG_INFO("audio: the voice of %d ran dry %d time(s) and lost %d ms in bursts in %d s; "
                    "it is held %d ms before it plays",
                    int(mediaId), lost.dry, int(lost.dropped * 1000 / kSampleRate),
                    kReportSeconds, int(held[mediaId] * 1000 / kSampleRate));
    }
    // A block or more: the speaker's own buffer has to bridge that.
    if (mostBehind > std::chrono::milliseconds(kBlockSamples * 1000 / kSampleRate))
        QV_LOG_INFO("audio: the mix fell %d ms behind its clock", int(mostBehind.count()));
}

void RoomSound::Run()
{
    // A late block is a gap on the speaker.
    ThreadPriority::RaiseForSound();
    using Clock = std::chrono::steady_clock;
    // A thread held up (a loaded machine) catches up on what it owes, up to a second at once.
    auto next = Clock::now();
    auto report = next + std::chrono::seconds(kReportSeconds);
    auto mostBehind = std::chrono::milliseconds(0);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // True only for a stop; a time already past returns at once, which lets a late mix go
            // on without sleeping.
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
        }
        mostBehind = std::max(mostBehind, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              Clock::now() - next));
        if (Clock::now() >= report) {
            report = Clock::now() + std::chrono::seconds(kReportSeconds);
            ReportLosses(mostBehind);
            mostBehind = std::chrono::milliseconds(0);
        }
        for (int n = 0; n < kMostAtOnce && Clock::now() >= next; ++n) {
            next += kBlockTime;
            std::int16_t block[kBlockSamples];
            std::int16_t heard[kBlockSamples];
            std::vector<IRecordHandler *> handlers;
            Speaker speaker;
            // Held until the end of this turn: the handlers copied below stay registered while
            // they are called.
            std::lock_guard deliver(m_deliverMutex);
            {
                std::lock_guard lock(m_mutex);
                if (m_stop)
                    return;
                MixBlock(m_queues, m_losses, m_depths, Clock::now(), block);
                // `next` has already moved on, so this is the time of the block after the one just
                // mixed.
                m_due = next;
                // The speaker hears the test sound over the room's.
                const std::size_t test = std::min(m_testSound.size(), std::size_t(kBlockSamples));
                for (std::size_t i = 0; i < std::size_t(kBlockSamples); ++i) {
                    const int extra = i < test ? m_testSound[i] : 0;
                    heard[i] = std::int16_t(std::clamp(block[i] + extra, -32768, 32767));
                }
                m_testSound.erase(m_testSound.begin(),
                                  m_testSound.begin() + std::ptrdiff_t(test));
                speaker = m_speaker;
                for (const auto &[owner, handler] : m_recorders) {
                    if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end())
                        handlers.push_back(handler);
                }
            }
            if (speaker)
                speaker(heard, kBlockSamples);
            // Silences the recorders' block only; the speaker has been given its own copy in
            // `heard`.
            if (m_muted && m_muted())
                std::fill(std::begin(block), std::end(block), std::int16_t(0));
            // The block lives on this thread's stack, so its samples are valid only during the
            // call.
            for (IRecordHandler *handler : handlers)
                handler->OnAudioData(0, reinterpret_cast<const std::uint8_t *>(block),
                                     std::uint16_t(sizeof block));
        }
        // Still late after kMostAtOnce blocks, the mix gives up the rest: 1.5 s behind, it makes
        // up 1 s and restarts its clock from now.
        if (Clock::now() >= next)
            next = Clock::now();
    }
}
