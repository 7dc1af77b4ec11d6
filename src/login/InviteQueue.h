#pragma once

#include "interfaces/ImRecords.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

// Invitations waiting to be shown, oldest first. An invitation received kExpiryMs or longer
// ago (by the tick clock, in milliseconds, wrapping like the system tick count) has expired.
class CInviteQueue
{
public:
    using Clock = std::function<uint32_t()>;
    static constexpr uint32_t kExpiryMs = 40000;

    // The default clock is the process's millisecond tick.
    CInviteQueue();
    explicit CInviteQueue(Clock clock);

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    uint32_t Now() const { return m_clock(); }

    // Takes the invitation; true when it is now the only one. A null record is ignored.
    bool Add(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite);
    const ST_CONF_INVITE_RECEIVED *Front() const;
    bool IsEmpty() const { return m_queue.empty(); }
    int Count() const { return int(m_queue.size()); }

    bool IsFrontExpired() const;
    void DropFront();
    // Drops every invitation to the conference.
    void RemoveConf(uint16_t confId);
    void Clear() { m_queue.clear(); }

    // The process's millisecond tick (wraps after 49.7 days).
    static uint32_t TickCount();

private:
    std::deque<std::unique_ptr<ST_CONF_INVITE_RECEIVED>> m_queue;
    Clock m_clock;
};
