#pragma once

#include "record/RecordController.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

// A muxer launcher that holds each slice until the test lets it go: the n-th launch returns
// (as started) once Release has been called n times, or after a long safety wait, so that a
// recorder that waits for its slice on the caller's thread shows as a failure, not a hang.
class HeldMuxer
{
public:
    XRecordController::MuxLauncher Launcher()
    {
        return [this](const QString &, const QStringList &arguments) {
            std::unique_lock<std::mutex> guard(m_lock);
            const qsizetype at = arguments.indexOf(QStringLiteral("--mp4"));
            m_held << arguments.value(at + 1);
            const qsizetype n = m_held.size();
            m_changed.notify_all();
            m_changed.wait_for(guard, std::chrono::seconds(20), [&] { return m_released >= n; });
            ++m_returned;
            m_changed.notify_all();
            return true;
        };
    }

    void Release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_released;
        m_changed.notify_all();
    }
    // The MP4 files of the slices the launcher has been given, in order.
    QStringList Held() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_held;
    }
    int Returned() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_returned;
    }
    // Waits (off the UI thread) until the launcher holds n slices.
    bool WaitHeld(qsizetype n)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(60),
                                  [&] { return m_held.size() >= n; });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QStringList m_held;
    int m_released = 0;
    int m_returned = 0;
};
