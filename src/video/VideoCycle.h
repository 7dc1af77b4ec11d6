#pragma once

#include "video/VideoCycleCore.h"

#include "foundation/XThread.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

// The manual video rotation (the automatic-rotation setting is 0). Its thread keeps the
// rhythm: the first pass about 100 ms after the first window was reserved, then one pass every
// interval. Each pass runs on the UI thread (the windows and the media binding belong to it):
// every usable reserved window switches to the next eligible candidate, then the layout is
// sent. The rotation filter limits the candidates to an eligible set; with the filter off every
// channel a participant brings becomes eligible by itself.
class CVideoCycle final : public CVideoCycleCore, private XThread
{
public:
    static constexpr int kFirstPassMs = 100;

    CVideoCycle();
    ~CVideoCycle() override;

    // Starts the thread with the first reserved window.
    bool AddCycleWindow(CDlgVideo *window, int placeIndex) override;
    // Ends the thread when the last reserved window leaves.
    void RemoveCycleWindow(CDlgVideo *window) override;
    void RemoveMediaRange(uint16_t userId) override;
    // Ends the thread, stops every reserved window; clearAll also empties the candidates and
    // the eligible set.
    void Stop(bool clearAll);
    bool IsRunning() const { return m_bRunning.load(); }

    // ---- Rotation filter
    bool IsEligible(uint16_t mediaId) const;
    void AddEligible(uint16_t mediaId);
    void RemoveEligible(uint16_t mediaId);
    int CountEligibleCandidates() const;
    // 0: no filter, 1: only the eligible set rotates.
    void SetFilter(int filter) { m_nFilter = filter; }
    int GetFilter() const { return m_nFilter; }

    // One pass over the reserved windows; the number of windows switched.
    int RunPass();

protected:
    bool IsEligibleCandidate(uint16_t mediaId) const override { return IsEligible(mediaId); }
    void AfterWindowCleared() override;
    // With the filter off, the channels become eligible as they are pushed.
    void PushBackChannels(uint16_t userId, uint8_t channels, bool broadcastPicture) override;

private:
    unsigned ThreadMain() override;
    void StartThread();
    void StopThread();

    std::set<uint16_t> m_eligible;
    mutable XCriticalSection m_csEligible;
    std::atomic<int> m_nFilter{0};
    std::atomic<bool> m_bRunning{false};
    // The wake and stop events (auto-reset, both start signalled).
    std::mutex m_eventLock;
    std::condition_variable m_event;
    bool m_bWake = true;
    bool m_bStop = true;
    // Passes are queued to this object's thread (the UI thread); destroying it drops the ones
    // still queued.
    QObject m_passTarget;
};
