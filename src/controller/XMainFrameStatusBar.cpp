// What the room's status bar asks of the controller.
#include "controller/XMainFrame.h"

#include "conference/XConfManager.h"
#include "media/XMediaManager.h"
#include "room/DlgStatusBar.h"

bool XMainFrame::IsConfOpen() const
{
    return m_pConfManager && m_pConfManager->IsConfOpen();
}

// Without a conference manager the mode reads as 0.
uint8_t XMainFrame::GetConfMode() const
{
    return m_pConfManager ? m_pConfManager->GetConfMode() : 0;
}

void XMainFrame::RequestSpeak()
{
    if (m_pConfManager)
        m_pConfManager->ConfirmAndSend();
}

void XMainFrame::RequestFloor()
{
    if (m_pConfManager)
        m_pConfManager->CallCsSlot9or10();
}

// Needs the status bar to exist: without one nothing is remembered for later. Without a media
// manager the bar is given null, which replaces an engine passed earlier, so the call has to
// follow the media manager's creation.
void XMainFrame::GiveStatusBarAudio()
{
    XMediaManager *media = GetMediaManager();
    CDlgStatusBar *bar = m_room ? m_room->GetStatusBar() : nullptr;
    if (bar)
        bar->SetAudioControl(media ? media->GetAudioEngine() : nullptr);
}
