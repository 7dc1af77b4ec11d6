// The room's media dialogs: the device settings and the audio/video test.
#include "room/QVClientDlg.h"

#include "media/DlgDevice.h"
#include "media/DlgTestAVideo.h"
#include "room/RoomMediaDialogs.h"

CDlgDevice *CQVClientDlg::GetDeviceDialog()
{
    if (m_bLeft)
        return nullptr;
    if (!m_pMediaDialogs)
        m_pMediaDialogs = std::make_unique<CRoomMediaDialogs>(*this);
    if (!m_pDevice) {
        m_pDevice = std::make_unique<CDlgDevice>(m_pMediaDialogs.get(), this);
        m_pDevice->hide();
    }
    // The own user id is known once the conference log-in succeeded.
    if (m_pController && m_pController->GetSelfUserId() != 0)
        m_pDevice->SetSelfUserId(m_pController->GetSelfUserId());
    return m_pDevice.get();
}

void CQVClientDlg::ShowDeviceSettings()
{
    if (CDlgDevice *device = GetDeviceDialog())
        device->ShowDlg(m_pController ? m_pController->GetSelfUserId() : 0);
}

void CQVClientDlg::HideDeviceSettings()
{
    if (m_pDevice)
        m_pDevice->hide();
}

void CQVClientDlg::ShowTestDialog()
{
    if (CDlgTestAVideo *test = GetTestDialog())
        test->ShowCentered();
}
