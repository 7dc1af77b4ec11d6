/*
 * A watcher thread polls standard input without reading it and compares how long input has waited
 * with the time of the last read that the watched thread reported. When the wait is too long it
 * writes a header into the file and signals the watched thread, whose handler adds its own stack.
 * The handler can take no argument of ours, so the descriptor and the "done" flag are globals.
 */
#include "StallSampler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The file the handler writes into and whether it has written the sample asked for; one
// sampler per process (the driver's command channel).
std::atomic<int> g_sampleFd = -1;
std::atomic<bool> g_sampled = false;

// Uses nothing but write, which a signal handler may call. A write can take only part of the text,
// so the rest is tried again; an error drops what is left.
void WriteAll(int fd, const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0)
            return;
        text += n;
        size -= size_t(n);
    }
}

void OnSampleSignal(int)
{
    const int fd = g_sampleFd.load();
    if (fd >= 0) {
        void *frames[128];
        const int n = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, n, fd);
        WriteAll(fd, "\n", 1);
    }
    // Set last, so that Watch does not put the next header into a stack still being written.
    g_sampled = true;
}

} // namespace

StallSampler::StallSampler(const QString &file)
    : m_watched(::pthread_self()),
      m_lastRead(Now())
{
    if (file.isEmpty())
        return;
    m_file = file.toLocal8Bit();
    // The first backtrace loads the unwinder, which a signal handler must not do.
    void *frame[1];
    ::backtrace(frame, 1);
    struct sigaction action = {};
    action.sa_handler = OnSampleSignal;
    // Restartable system calls that the signal interrupts in the watched thread go on instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPROF, &action, nullptr);
    m_watcher = std::jthread([this](std::stop_token stop) { Watch(stop); });
}

StallSampler::~StallSampler()
{
    // The watcher opens and writes m_fd, so it must have ended before the descriptor is looked at
    // and closed.
    if (m_watcher.joinable()) {
        m_watcher.request_stop();
        m_watcher.join();
    }
    if (m_fd >= 0) {
        g_sampleFd = -1;
        ::close(m_fd);
    }
}

void StallSampler::Read()
{
    m_lastRead = Now();
}

std::int64_t StallSampler::Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool StallSampler::InputWaiting() const
{
    // A timeout of 0 makes this a look, not a wait. A hang-up is not a waiting command.
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    return !m_closed && ::poll(&input, 1, 0) == 1 && (input.revents & POLLIN)
           && !(input.revents & POLLHUP);
}

void StallSampler::Watch(std::stop_token stop)
{
    int samples = 0;
    std::int64_t waitingSince = 0;
    std::int64_t lastSample = 0;
    while (!stop.stop_requested() && samples < kMaxSamples) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::int64_t now = Now();
        if (!InputWaiting()) {
            waitingSince = 0;
            continue;
        }
        // Waiting since the later of the last read and the first time it was seen waiting.
        if (waitingSince == 0)
            waitingSince = now;
        const std::int64_t since = std::max(waitingSince, m_lastRead.load());
        // Input first seen at 10000 ms is sampled from 13000 on; if a read at 11000 leaves more
        // input waiting, from 14000 on.
        if (now - since < kStalledMs || now - lastSample < kSampleMs)
            continue;
        lastSample = now;
        // The file is made with the first sample: a client that never stalled leaves none.
        if (m_fd < 0) {
            m_fd = ::open(m_file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (m_fd < 0)
                return;
            g_sampleFd = m_fd;
        }
        ++samples;
        char header[128];
        const std::time_t wall = std::time(nullptr);
        std::tm local = {};
        ::localtime_r(&wall, &local);
        char clock[16];
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
        const int size = std::snprintf(header, sizeof header,
                                       "sample %d at %s: a command unread for %lld ms\n", samples,
                                       clock, static_cast<long long>(now - since));
        WriteAll(m_fd, header, size_t(size));
        // Cleared before the signal goes out, or the handler's answer could be wiped.
        g_sampled = false;
        if (::pthread_kill(m_watched, SIGPROF) != 0)
            return;
        // Waits at most 100 times 20 ms, as a thread that blocks the signal would never answer.
        for (int i = 0; i < 100 && !g_sampled && !stop.stop_requested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
