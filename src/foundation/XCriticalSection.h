#pragma once

#include <mutex>

// A critical section: a lock that the thread holding it may enter again (recursive), left as
// many times as it was entered.
class XCriticalSection
{
public:
    XCriticalSection() = default;
    XCriticalSection(const XCriticalSection &) = delete;
    XCriticalSection &operator=(const XCriticalSection &) = delete;

    void Enter() { m_mutex.lock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
