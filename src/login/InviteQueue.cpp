/*
 * Keeps received invitations in arrival order and judges the age of the front one by a replaceable
 * 32-bit millisecond clock.
 */
#include "login/InviteQueue.h"

#include <QDeadlineTimer>

#include <algorithm>

CInviteQueue::CInviteQueue() : CInviteQueue(&CInviteQueue::TickCount) {}

CInviteQueue::CInviteQueue(Clock clock) : m_clock(std::move(clock)) {}

uint32_t CInviteQueue::TickCount()
{
    return uint32_t(QDeadlineTimer::current().deadline());
}

bool CInviteQueue::Add(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite)
{
    if (!invite)
        return false;
    m_queue.push_back(std::move(invite));
    return m_queue.size() == 1;
}

const ST_CONF_INVITE_RECEIVED *CInviteQueue::Front() const
{
    return m_queue.empty() ? nullptr : m_queue.front().get();
}

bool CInviteQueue::IsFrontExpired() const
{
    if (m_queue.empty())
        return false;
    // Unsigned subtraction survives the clock's wrap: received at 4294967000 and read at 704, the
    // age is 1000 ms. At exactly 40000 the invitation has expired. receiptTick must come from the
    // same clock.
    return uint32_t(m_clock() - m_queue.front()->receiptTick) >= kExpiryMs;
}

void CInviteQueue::DropFront()
{
    if (!m_queue.empty())
        m_queue.pop_front();
}

void CInviteQueue::RemoveConf(uint16_t confId)
{
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [confId](const auto &invite) {
                                     return invite->invite.confId == confId;
                                 }),
                  m_queue.end());
}
