#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

// One thread that paces every generated sound of the process (and the test microphone) on one
// clock: each round (every 20 ms) every source makes its block. A late round skips ahead instead
// of sending a burst (a source that must not lose time counts its blocks itself). The
// thread starts with the first source and ends with the pacer (or Stop); adding and removing a
// source starts no thread.
class PcmPacer
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRound{20};

    class Source
    {
    public:
        // Makes and hands on the block of the round that started at `now`.
        virtual void Block(Clock::time_point now) = 0;

    protected:
        ~Source() = default;

    private:
        friend class PcmPacer;
        std::uint64_t m_key = 0;    // its place in the rounds; 0 while not added
    };

    PcmPacer() = default;
    ~PcmPacer();

    PcmPacer(const PcmPacer &) = delete;
    PcmPacer &operator=(const PcmPacer &) = delete;

    // The source takes part from the next round (from the current one when it is under way);
    // with no other source, a round starts at once.
    void Add(Source &source);
    // The source takes no more part; waits until the thread is not inside its block (unless
    // called from that block itself).
    void Remove(Source &source);
    // Ends the thread (after the block it is in); the sources wait for the next Add.
    void Stop();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;     // the thread: a source came or the pacer ends
    std::condition_variable m_served;   // Remove: a block was made
    std::map<std::uint64_t, Source *> m_sources;    // in the order they came
    std::uint64_t m_nextKey = 1;
    Source *m_current = nullptr;        // the source whose block is being made
    Clock::time_point m_next;           // when the next round starts
    bool m_stop = false;
    std::thread m_thread;
};
