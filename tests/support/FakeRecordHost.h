#pragma once

#include "interfaces/RecordHandler.h"
#include "record/RecordHost.h"

#include <atomic>
#include <mutex>
#include <thread>

// Stands in for the room and the media library: while a recorder is attached, a thread of its
// own delivers a tone in 20-ms blocks at real-time pace, as the media library would.
class FakeRecordHost : public IRecordHost
{
public:
    explicit FakeRecordHost(bool deliverAudio = false);
    ~FakeRecordHost();

    void AttachRecordHandler(IRecordHandler *handler) override;
    void DetachRecordHandler(IRecordHandler *handler) override;

    IRecordHandler *Attached() const;
    int Attaches() const { return m_attaches; }
    int Detaches() const { return m_detaches; }

private:
    void Deliver();

    mutable std::mutex m_lock;
    IRecordHandler *m_handler = nullptr;
    std::atomic<int> m_attaches = 0;
    std::atomic<int> m_detaches = 0;
    std::atomic<bool> m_quit = false;
    std::thread m_thread;
};
