#pragma once

#include "foundation/XAutoMutex.h"
#include "foundation/XCriticalSection.h"
#include "interfaces/CsCommandEntry.h"

#include <cstddef>
#include <deque>

// The command queue of the conference-server library: the library appends on its own thread,
// the client takes entries from the front on the UI thread. Every operation holds the queue's
// critical section. The library owns the queue (ICsManager::GetCommandQueue); entries belong
// to whoever popped them.
class CsCommandQueue
{
public:
    CsCommandQueue() = default;
    CsCommandQueue(const CsCommandQueue &) = delete;
    CsCommandQueue &operator=(const CsCommandQueue &) = delete;

    // Moves the front entry into `entry` and removes it; false when the queue is empty.
    bool TryPop(CsCommandEntry &entry)
    {
        XAutoMutex lock(&m_section);
        if (m_entries.empty())
            return false;
        entry = std::move(m_entries.front());
        m_entries.pop_front();
        return true;
    }

    std::size_t Size()
    {
        XAutoMutex lock(&m_section);
        return m_entries.size();
    }

    // Library side.
    void Push(CsCommandEntry entry)
    {
        XAutoMutex lock(&m_section);
        m_entries.push_back(std::move(entry));
    }

    void Clear()
    {
        XAutoMutex lock(&m_section);
        m_entries.clear();
    }

private:
    XCriticalSection m_section;
    std::deque<CsCommandEntry> m_entries;
};
