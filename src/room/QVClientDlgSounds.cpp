// The room's sound-effect panel.
#include "room/QVClientDlg.h"

#include "room/DlgPopClap.h"

CDlgPopClap *CQVClientDlg::GetClapPanel()
{
    if (!m_pClap) {
        m_pClap = std::make_unique<CDlgPopClap>(this);
        m_pClap->Create();
        m_pClap->ShowWindow(SW_HIDE);
    }
    // The controller makes the effects with the room; a panel without them does nothing.
    m_pClap->SetEffects(m_pController ? m_pController->GetSoundEffects() : nullptr);
    return m_pClap.get();
}

void CQVClientDlg::ShowClapPanel(const QPoint &globalTopLeft)
{
    CDlgPopClap *panel = GetClapPanel();
    panel->move(globalTopLeft);
    panel->ShowWindow(SW_SHOW);
    panel->raise();
    panel->Redraw(TRUE);
}
