/*
 * Stores one Event per callback, in the order the callbacks take the lock, so a test can check
 * what was reported, with which value and on which thread. Callbacks may come from other threads
 * while the test reads, so a mutex guards the list and Events returns a copy.
 */
#pragma once

#include "interfaces/IImHandler.h"
#include "interfaces/ImRecords.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records what the IM library reports, and on which thread.
class RecordingImHandler : public IImHandler
{
public:
    struct Event
    {
        std::string what;
        std::thread::id thread;
        ST_CONF_INVITE invite{};
        int value = 0;
    };

    void OnInvite(const ST_CONF_INVITE *invite) override { Add("invite", 0, invite); }
    void OnInviteRefused(uint32_t value) override { Add("refused", int(value)); }
    void HandleIMLoginFailed(int32_t errorId) override { Add("loginFailed", errorId); }
    void OnBookedRoomMemberAdded() override { Add("memberAdded", 0); }
    void OnRepeatLogin() override { Add("repeatLogin", 0); }
    void OnImSlot5(uint32_t, uint32_t, uint32_t) override { Add("slot5", 0); }
    void OnTrayUpdate(uint8_t state) override { Add("state", state); }

    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    void Add(const char *what, int value, const ST_CONF_INVITE *invite = nullptr)
    {
        std::lock_guard lock(m_mutex);
        // Add runs inside the callback itself, so this is the id of the thread that called the
        // handler.
        Event event{what, std::this_thread::get_id(), {}, value};
        if (invite)
            event.invite = *invite;
        m_events.push_back(event);
    }

    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};
