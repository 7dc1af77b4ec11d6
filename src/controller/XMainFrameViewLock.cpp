// The view lock of a participant of the administrator kinds: while it is on, the room keeps its
// one-window layout and the chair's layouts wait; unlocked, the room returns to the layout it
// followed and applies the chair's last layout that waited. The lock is the controller's: the
// control bar shows it, and a user who may no longer hold it (he became chair, or his kind was
// withdrawn) has it released.
#include "controller/XMainFrame.h"

#include "controller/XMainFrameVideo.h"
#include "foundation/AppSettings.h"
#include "foundation/Log.h"
#include "room/DlgControlBar.h"

#include <utility>

bool XMainFrame::MayLockView() const
{
    return IsConfOpen() && !IsConfMode2();
}

void XMainFrame::SetViewLock(bool on)
{
    if (on == m_bViewLock)
        return;
    if (!on) {
        ResetRoomState();
        return;
    }
    if (!MayLockView()) {
        QV_LOG_INFO("the view lock is not for this user");
        return;
    }
    m_bViewLock = true;
    m_heldLayout.clear();
    if (m_room)
        m_lockedFrom = m_room->CurrentRecord();
}

void XMainFrame::ResetRoomState()
{
    if (!m_bViewLock)
        return;
    m_bViewLock = false;
    const QByteArray held = std::exchange(m_heldLayout, QByteArray());
    if (!m_room)
        return;
    QV_LOG_INFO("the view is unlocked");
    // The layout the room showed before the lock comes back ...
    m_room->CurrentRecord().TakeModesOf(m_lockedFrom);
    m_room->ShowNormalLayout(1);
    // ... with the chair's last layout, the one that waited or the one followed before.
    if (XMainFrameVideo *video = GetVideo()) {
        if (!held.isEmpty())
            ApplySyncLayout(reinterpret_cast<const uint8_t *>(held.constData()),
                            uint16_t(held.size()));
        else if (video->Sync().Received().mainDisplay != 0)
            video->Sync().ApplySyncedIds(true);
        video->Layout().Relayout(false);
    }
    if (IsAutoRotation() && g_AppInfo.nCycleCount != 0)
        RearrangeRotation();
    if (CDlgControlBar *bar = m_room->GetControlBar())
        bar->UpdateLockText();
    UpdateVideoPages();
}

void XMainFrame::ReleaseViewLockIfBarred()
{
    if (m_bViewLock && !MayLockView()) {
        QV_LOG_INFO("the view lock is released: the user may no longer hold it");
        ResetRoomState();
    }
}
