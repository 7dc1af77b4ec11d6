// The document operations that the room's commands run (the check before leaving the room or
// opening a document, converting a local document, a new whiteboard) and the document notices
// the room window hands back from the document library.
#include "controller/XMainFrame.h"

#include "controller/XMainFrameVideo.h"
#include "docshare/DlgDoc.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgFrame.h"
#include "docshare/DlgToolBox.h"
#include "docshare/XDocManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "room/QVClientDlg.h"
#include "room/XMainFrameMessages.h"
#include "video/LayoutContentWnd.h"

#include <QEvent>
#include <QFileInfo>

int XMainFrame::ToggleDocShare()
{
    // 0 while the library has a document operation of the own user under way.
    if (!m_pDocManager)
        return 1;
    return m_pDocManager->IsSharing() ? m_pDocManager->SwitchShare() : 1;
}

bool XMainFrame::ConvertDocument(const QString &path, uint32_t firstFlag, uint32_t secondFlag,
                                 bool local)
{
    CDlgFileList *files = m_room ? m_room->GetFileList() : nullptr;
    // A retried upload (the store's conversion after a failed transfer) is told as an upload
    // that failed.
    const bool retried = files && files->IsServerConvertRequested();
    const auto refuse = [&](unsigned text) {
        if (retried)
            files->ClearServerConvertRequested();
        ShowMessageBox(GetLangString(1), GetLangString(retried ? 3310 : text), 0);
        return false;
    };
    if (local && QFileInfo(path).size() > kMaxDocumentBytes)
        return refuse(3361);
    if (m_pDocManager) {
        if (m_pDocManager->GetState() < 0) {
            // No document service (not logged in yet, or gone): nothing can be shared.
            if (!retried)
                QV_LOG_INFO("不支持服务器转化");
            return refuse(3361);
        }
        // The document library counts the open documents in its state; what stands in the
        // way of a new document is a transfer of the file store that still runs.
        if (files && files->IsTransferRunning() && !retried) {
            if (ShowMessageBox(GetLangString(3079), GetLangString(3295), 1) != IDOK)
                return false;
            files->StopTransfer();
            files->SetReplaceMark(true);
        }
    }
    if (firstFlag && m_room)
        m_room->SetLayoutMode(4, 1);
    const QString name = QFileInfo(path).completeBaseName();
    if (files)
        files->SetDocName(name);
    if (name.size() > kMaxDocumentName) {
        ShowMessageBox(GetLangString(934), GetLangString(3343), 0);
        return false;
    }
    if (firstFlag && !secondFlag) {
        ShowMessageBox(GetLangString(934), QStringLiteral("接口已经废弃,请联系开发人员"), 0);
        return false;
    }
    if (!files)
        return false;
    bool started = false;
    if (local)
        started = files->PrepareUpload(path, false, true);
    else if (secondFlag && !firstFlag)
        started = files->StartDownload(path, true);
    else
        started = files->PrepareUpload(path, ServerConversion(), true);
    QV_LOG_INFO("document %s handed to the file store (local %d): %d",
                qUtf8Printable(QFileInfo(path).fileName()), local ? 1 : 0, started ? 1 : 0);
    return started;
}

DocLocalConverters XMainFrame::QueryLocalConverters()
{
    if (m_pDocManager)
        m_pDocManager->QueryLocalConverters();
    return XDocManager::LocalConverters();
}

void XMainFrame::ShowDocOpenFailure(int32_t result)
{
    const int text = result == DocOpenNoConverter ? 10203
                     : result == DocOpenTooLarge  ? 10206
                     : result == DocOpenNoView    ? 10209
                                                  : 10200;
    ShowMessageBox(GetLangString(1), GetLangString(text), 0);
}

void XMainFrame::EnableDocToolBox()
{
    if (m_room)
        m_room->GetToolBox()->EnableTools(IsConfMode2() ? 1 : 0);
}

void XMainFrame::NewWhiteboard()
{
    if (IDocList *list = m_pDocManager ? m_pDocManager->GetDocList() : nullptr)
        list->OpenBoard();
}

// ---- Document notices on the UI thread ---------------------------------------------------

void XMainFrame::ShowDocToolBox(uint8_t flag)
{
    if (!m_room)
        return;
    if (flag && (!IsConfMode2() || m_room->isMinimized()))
        return;
    CDlgToolBox *tools = m_room->GetToolBox();
    XMainFrameVideo *video = GetVideo();
    CLayoutContentWnd *doc = video ? video->Layout().GetDocDlg() : nullptr;
    bool show = doc && doc->isVisible();
    if (m_room->IsFullScreen())
        show = show && IsConfMode2();
    QV_LOG_DEBUG("document tool box flag=%d shown=%d", flag, show ? 1 : 0);
    if (tools)
        tools->ShowTool(show ? 4 : 0);
}

void XMainFrame::SetDocZoomStep(uint16_t step)
{
    if (CDlgToolBox *tools = m_room ? m_room->GetToolBox() : nullptr)
        tools->SetZoomStep(step);
}

void XMainFrame::OnDocEvent(uint16_t code, int32_t value, uint32_t value2)
{
    QV_LOG_DEBUG("document event %u value=%d value2=%u", unsigned(code), value, value2);
    if (!m_room)
        return;
    CDlgFileList *files = m_room->GetFileList();
    switch (code) {
    case 3:
        // The document window asks the room for one of its sharing commands.
        if (value == 1 && files)
            files->ShowCentered();
        else if (value == 2)
            m_room->SetTimer(CQVClientDlg::TimerLocalUpload, 100);
        else if (value == 3)
            m_room->OnCommand(CQVClientDlg::IdShareMedia);
        else if (value == 4)
            m_room->OnCommand(CQVClientDlg::IdShareDesktop);
        break;
    case 5:
        if (files)
            files->hide();
        break;
    case DocEventOpenFailed:
        ShowDocOpenFailure(value);
        break;
    case DocEventPages:
        m_room->GetFramePanel()->SetPageInfo(value, int(value2));
        break;
    case kDocViewOpened: {
        const uint32_t viewId = uint32_t(value);
        QString caption = TakeDocCaption(viewId);
        if (viewId == 1 || caption.isEmpty())
            caption = CDlgDocPageTab::BoardCaption();
        QV_LOG_INFO("document view %u opened: %s", viewId, qUtf8Printable(caption));
        if (m_pDocTabs && !m_pDocTabs->AddItem(caption, viewId)) {
            // Every tab is in use: a view without a tab could not be reached again. The one
            // who opened it closes it and is told, once (the file store and the library both
            // report his view); the others have no tab free either and see it go.
            // The library numbers a user's views above the low half of his media base.
            const bool own = (viewId >> 16) == (GetSelfMediaBase() & 0xFFFF);
            if (own && m_refusedDocView != viewId) {
                m_refusedDocView = viewId;
                CloseDocView(viewId);
                ShowDocOpenFailure(DocOpenNoView);
            }
        }
        EnableDocToolBox();
        if (CDlgDoc *doc = GetDocWindow())
            doc->UpdatePageInfo(IsConfMode2());
        break;
    }
    case kDocViewClosed:
        if (m_pDocTabs)
            m_pDocTabs->RemoveItem(uint32_t(value), false);
        EnableDocToolBox();
        if (CDlgDoc *doc = GetDocWindow())
            doc->UpdatePageInfo(IsConfMode2());
        break;
    case kDocViewActivated:
        // The shared document or the board takes the document area.
        if (m_pDocTabs)
            m_pDocTabs->SetActive(uint32_t(value));
        SetDocLayoutMode(value == 1 ? 8 : 4);
        break;
    default:
        // Codes 1, 2 (page information) and 4 go to the document tool strips, which the
        // document windows bring; nothing else is asked.
        break;
    }
}
