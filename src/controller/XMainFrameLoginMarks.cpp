/*
 * Keeps the marks of a removal from a conference, and shuts down and restarts the media module's
 * captures. RecordRemoval sets a mark that ClearLoginMarks resets together with two flags of the
 * conference state. The capture pair does nothing unless m_bMediaActive is set.
 */
#include "controller/XMainFrame.h"

#include "foundation/Log.h"
#include "login/IJoinConfEntry.h"
#include "login/IStartupWindow.h"
#include "media/XMediaManager.h"

#include <QDateTime>

void XMainFrame::ClearLoginMarks()
{
    m_bkill = 0;
    m_conference.State().removalFlag1 = false;
    m_conference.State().removalFlag2 = false;
}

void XMainFrame::RecordRemoval(uint32_t confId)
{
    QV_LOG_INFO("removed from conference %u", confId);
    m_bkill = 1;
    // The mark above is set even when no start-up window exists to be told.
    if (g_pStartupWindow) {
        if (IJoinConfEntry *handler = g_pStartupWindow->GetJoinEntry())
            handler->NoteRemoval(confId, QDateTime::currentSecsSinceEpoch());
    }
}

// Leaves m_bMediaActive set, because RecreateCaptures acts only while it is non-zero.
void XMainFrame::ReleaseCaptures()
{
    if (!m_bMediaActive)
        return;
    if (XMediaManager *media = GetMediaManager()) {
        media->UninitModule();
        media->ReleaseAllVideos();
    }
}

void XMainFrame::RecreateCaptures()
{
    if (!m_bMediaActive)
        return;
    if (XMediaManager *media = GetMediaManager())
        media->InitModule(this);
    m_bMediaActive = 0;
}

uint32_t XMainFrame::GetRoomConfId() const
{
    return m_room ? m_room->GetConfId() : 0;
}

bool XMainFrame::IsMediaFileShared() const
{
    return m_conference.State().mediaShareState != 0;
}
