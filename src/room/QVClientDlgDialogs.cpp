// The dialogs of the log-in and settings side that the room opens, the About box and the
// embedded web window of the display modes without a participant panel.
#include "conference/ProcessModules.h"
#include "room/QVClientDlg.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "interfaces/IImManager.h"
#include "interfaces/RecordText.h"
#include "login/DlgConfCallOut.h"
#include "login/IJoinConfEntry.h"
#include "login/IStartupWindow.h"
#include "login/DlgRoomWeb.h"
#include "login/DlgSysSet.h"
#include "login/SysSetTexts.h"
#include "room/DlgControlBar.h"
#include "ui/BCMenu.h"

#include <QContextMenuEvent>

namespace {

// Makes the room's secondary dialogs and connects them to their data: the call-out dialog, the
// settings, the About box and the web panel. CreateCallOutDialog installs callbacks through which
// the call-out dialog fetches its data, and OnCallIn does nothing until that has run. The settings
// dialog and the web panel are made hidden at the first request and kept for later ones. About is
// reached through a context menu over the control bar, which posts a command instead of opening
// the box itself.
IJoinConfEntry *JoinEntry()
{
    return g_pStartupWindow ? g_pStartupWindow->GetJoinEntry() : nullptr;
}

} // namespace

void CQVClientDlg::CreateCallOutDialog()
{
    m_pCallOut = std::make_unique<CDlgConfCallOut>(this);
    CDlgConfCallOut::Sources sources;
    // The callbacks read m_pController when they are called, so a controller set after this point
    // is picked up; without one the list of present users is empty.
    sources.presentUsers = [this] {
        return m_pController ? m_pController->GetPresentUsers() : std::vector<ImUserInfoPtr>{};
    };
    // The address book the web refresh keeps: no web call waits on this thread.
    sources.addressBook = [] {
        std::vector<CallOutModel::Contact> book;
        if (IJoinConfEntry *entry = JoinEntry()) {
            for (const ST_WEB_CONTACT &contact : entry->WebAddressBook())
                book.push_back({contact.contactId, RecordText::Wide(contact.displayName)});
        }
        return book;
    };
    sources.confId = [this] { return m_confId; };
    sources.confKind = [this] { return m_pController ? m_pController->GetConfKind() : 0; };
    sources.invite = [](uint32_t confId, const std::vector<uint32_t> &ids) {
        return g_pImManager ? g_pImManager->InviteUsers(confId, ids) : -1;
    };
    sources.message = [this](const QString &caption, const QString &text) {
        ShowMessageBox(caption, text, 0, 0, this, true);
    };
    m_pCallOut->SetSources(std::move(sources));
}

void CQVClientDlg::OnCallIn()
{
    // The address book is read when the dialog opens: not before its first refresh is in.
    if (!m_pCallOut)
        return;
    // The wait applies to a web log-in whose address book thread is still busy; with no join entry
    // or another kind of log-in the dialog opens at once.
    if (IJoinConfEntry *entry = JoinEntry();
        entry && entry->IsLoginWeb() && !entry->IsAddrBookThreadIdle()) {
        QV_LOG_INFO("the address book is being fetched: the call-out dialog waits for it");
        return;
    }
    if (!m_pCallOut->IsFirstShowing())
        m_pCallOut->ShowDlg();
    m_pCallOut->DoModal();
}

CDlgSysSet *CQVClientDlg::GetSysSetDialog()
{
    if (!m_pSysSet) {
        m_pSysSet = std::make_unique<CDlgSysSet>(this);
        m_pSysSet->SetRoom(this);
        m_pSysSet->InitDialog();
        m_pSysSet->hide();
    }
    return m_pSysSet.get();
}

void CQVClientDlg::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu belongs to the visible control bar; a request anywhere else goes to the base class.
    if (!m_pControlBar || !m_pControlBar->isVisible()
        || !m_pControlBar->geometry().contains(event->pos())) {
        CDlgCommon::contextMenuEvent(event);
        return;
    }
    BCMenu menu(this);
    menu.CreatePopup();
    menu.AppendODMenu(GetLangString(SysSetTexts::About), MF_STRING, kAboutCommand);
    const QPoint at = event->globalPos();
    // TPM_RETURNCMD makes the menu return the chosen id instead of sending it, so the command is
    // posted here; a dismissed menu posts nothing.
    if (menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x(), at.y(), this)
        == kAboutCommand)
        PostMessage(WM_SYSTEM_COMMAND, kAboutCommand);
    event->accept();
}

void CQVClientDlg::ShowAbout()
{
    const QString name =
        g_AppInfo.strClientName.isEmpty() ? GetLangString(1) : g_AppInfo.strClientName;
    const QString text =
        QString::asprintf(GetLangString(SysSetTexts::AboutFormat).toUtf8().constData(),
                          name.toUtf8().constData(), g_AppInfo.strClientVersion.toUtf8().constData());
    // m_aboutBox, when set, takes the place of the message box and gets the same caption and text.
    if (m_aboutBox)
        m_aboutBox(GetLangString(SysSetTexts::About), text);
    else
        ShowMessageBox(GetLangString(SysSetTexts::About), text, 0, 0, this, true);
}

CDlgRoomWeb *CQVClientDlg::GetWebPanel()
{
    if (!m_pWebPanel) {
        m_pWebPanel = std::make_unique<CDlgRoomWeb>(this);
        m_pWebPanel->hide();
    }
    return m_pWebPanel.get();
}
