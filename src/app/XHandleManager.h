#pragma once

#include "interfaces/IImHandler.h"
#include "platform/WinTypes.h"

#include <QString>

#include <atomic>

// The IM library's callbacks, called on the library's own thread. The bridge touches no
// window and no room state: it logs, copies what must outlive the call and posts messages to
// the start-up window, whose handlers run on the UI thread (they pass repeated log-ins and IM
// states on to the room window and the lists that are visible, and show the IM log-in error).
class XHandleManager final : public IImHandler
{
public:
    XHandleManager() = default;
    ~XHandleManager() = default;

    // The window that receives the messages; null stops the posting. Safe from any thread.
    void SetStartupWindow(HWND hwnd) { m_startup.store(hwnd); }
    HWND GetStartupWindow() const { return m_startup.load(); }

    void OnInvite(const ST_CONF_INVITE *invite) override;
    void OnInviteRefused(uint32_t value) override;
    void HandleIMLoginFailed(int32_t errorId) override;
    void OnBookedRoomMemberAdded() override;
    void OnRepeatLogin() override;
    void OnImSlot5(uint32_t a, uint32_t b, uint32_t c) override;
    void OnTrayUpdate(uint8_t state) override;

    // Whether an invitation to a conference of this (wide) name is ignored: names holding
    // one of the marker texts 5120, 5123 or 5378.
    static bool IsIgnoredInvitation(const QString &confName);
    // The language text shown for an IM log-in error id.
    static unsigned LoginFailedTextId(int32_t errorId);

private:
    std::atomic<HWND> m_startup{nullptr};
};
