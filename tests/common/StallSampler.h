#pragma once

#include <QByteArray>
#include <QString>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// Watches the thread that reads a driver's commands: while a command has waited on standard
// input for kStalledMs without being read, the thread's stack is written into a file every
// kSampleMs (at most kMaxSamples in all), taken by the thread itself in a signal handler. A
// stack of a thread that only runs late cannot be told from one of a thread that is held;
// a series of them can, and shows where the time goes.
class StallSampler
{
public:
    static constexpr int kStalledMs = 3000;
    static constexpr int kSampleMs = 500;
    static constexpr int kMaxSamples = 120;

    // Samples the calling thread into `file`; nothing when `file` is empty or cannot be opened.
    explicit StallSampler(const QString &file);
    ~StallSampler();

    StallSampler(const StallSampler &) = delete;
    StallSampler &operator=(const StallSampler &) = delete;

    // The watched thread read its input (now).
    void Read();
    // The input is closed: nothing more will wait on it.
    void Closed() { m_closed = true; }

private:
    void Watch(std::stop_token stop);
    bool InputWaiting() const;
    static std::int64_t Now();

    QByteArray m_file;
    int m_fd = -1;
    pthread_t m_watched;
    std::atomic<std::int64_t> m_lastRead;
    std::atomic<bool> m_closed = false;
    std::jthread m_watcher;
};
