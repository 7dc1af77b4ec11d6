#include "core/XMainFrame.h"

#include "core/CoreGlobals.h"
#include "core/DlgStartup.h"
#include "core/JoinConfHander.h"
#include "foundation/Log.h"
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
    if (g_pDlgStartup) {
        if (CJoinConfHander *handler = g_pDlgStartup->GetJoinHandler())
            handler->NoteRemoval(confId, QDateTime::currentSecsSinceEpoch());
    }
}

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
