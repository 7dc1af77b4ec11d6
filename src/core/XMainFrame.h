#pragma once

#include "core/QVClientDlg.h"
#include "interfaces/WebRecords.h"
#include "platform/WinTypes.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>


// The conference-room controller: one object for the life of the process, which owns the room
// window of the conference it is in. This least form opens a room window for the chosen
// conference and hands the user back to the list when it closes; the conference-server
// log-in and the room's work come with the controller proper, which replaces it.
class XMainFrame
{
public:
    XMainFrame();
    ~XMainFrame();

    XMainFrame(const XMainFrame &) = delete;
    XMainFrame &operator=(const XMainFrame &) = delete;

    // Opens the room window for a conference (modeless); false when one is open already.
    bool OpenRoom(uint32_t confId, const QString &confName);
    // Closes the room window; with reShowList the start-up window shows the list again.
    void CloseRoom(bool reShowList);
    bool IsRoomVisible() const;
    CQVClientDlg *GetRoomWindow() const { return m_room; }
    HWND GetRoomHwnd() const;

    // Set when the room is to close without asking (a repeated log-in elsewhere, the exit).
    std::atomic<int> m_bExit{0};
    // Set while the controller is being torn down.
    int m_bKill = 0;
    // The web user block, filled after the web log-in.
    ST_WEB_USER_INFO m_webUserInfo{};

private:
    QPointer<CQVClientDlg> m_room;
};
