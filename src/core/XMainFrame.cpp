/*
 * Keeps at most one room window and returns the user to the conference list when it closes.
 * OpenRoom gives the window a callback that leads back to CloseRoom, which detaches and deletes
 * it.
 */
#include "core/XMainFrame.h"

#include "core/CoreGlobals.h"
#include "core/DlgStartup.h"
#include "core/QVClientDlg.h"
#include "foundation/Log.h"

#include <QTimer>

XMainFrame::XMainFrame()
{
    QV_LOG_DEBUG("XMainFrame created");
}

XMainFrame::~XMainFrame()
{
    m_bKill = 1;
    delete m_room.data();
}

bool XMainFrame::OpenRoom(uint32_t confId, const QString &confName)
{
    if (m_room)
        return false;
    m_bExit = 0;
    m_room = new CQVClientDlg(confId, confName);
    m_room->setAttribute(Qt::WA_DeleteOnClose, false);
    // m_bKill is read when the user leaves, not here, so a teardown brings up no list.
    m_room->SetOnLeave([this] { CloseRoom(!m_bKill); });
    m_room->InitDialog();
    m_room->show();
    m_room->raise();
    m_room->activateWindow();
    QV_LOG_INFO("room window shown for conference %u", confId);
    return true;
}

void XMainFrame::CloseRoom(bool reShowList)
{
    CQVClientDlg *room = m_room;
    if (!room)
        return;
    // Cleared first, so a nested call finds no room.
    m_room.clear();
    room->SetOnLeave({});
    room->hide();
    // Deletion is deferred because the caller may be the window's own Leave.
    room->deleteLater();
    // The list runs its own modal loop: start it once the caller has returned.
    if (reShowList) {
        QTimer::singleShot(0, [] {
            if (g_pDlgStartup)
                g_pDlgStartup->ReShowConfDlg();
        });
    }
}

bool XMainFrame::IsRoomVisible() const
{
    return m_room && m_room->isVisible();
}

HWND XMainFrame::GetRoomHwnd() const
{
    return m_room ? m_room->GetSafeHwnd() : nullptr;
}
