/*
 * Shows the web service's conferences in a list and joins the one picked by button or double
 * click. OnInitDialog builds the controls without texts and UpdateTexts fills them, again on each
 * language change. Every show event runs Reload, which merges the web list with the data server's
 * records held by m_pHandler. Both ways of joining meet in JoinConference, which chooses between
 * the handler's two entry calls. SetConfSource has to supply the handler first, or joining returns
 * -1.
 */
#include "login/DlgWebMain.h"

#include "conference/ConfListStore.h"
#include "conference/CoreMessages.h"
#include "conference/ProcessModules.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IWebManager.h"
#include "interfaces/RecordText.h"
#include "login/FrontDialogKit.h"
#include "login/IJoinConfEntry.h"
#include "login/LoginTexts.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"

#include <vector>

namespace {

// The data server's record of a conference, when the last list holds it.
const ST_CONF_ITEM *FindRecord(const IJoinConfEntry *handler, uint32_t confId)
{
    if (!handler)
        return nullptr;
    for (const ST_CONF_ITEM &item : handler->ConfList().Items()) {
        if (item.confId == confId)
            return &item;
    }
    return nullptr;
}

} // namespace

CDlgWebMain::CDlgWebMain(QWidget *parent) : CDlgCommon(kTemplateId, parent)
{
    OnMessage(WM_CLOSE, [this](const Message &) {
        EndDialog(IDCANCEL);
        return LRESULT(0);
    });
    OnMessage(WM_REPEAT_LOGIN, [](const Message &) {
        QV_LOG_WARN("the account logged in elsewhere");
        return LRESULT(0);
    });
    OnMessage(WM_IM_STATE, [](const Message &m) {
        QV_LOG_DEBUG("IM state %u", unsigned(m.wParam));
        return LRESULT(0);
    });
}

void CDlgWebMain::OnInitDialog()
{
    using namespace FrontDialogKit;
    // The size comes first because AddCaption and AddCloseBox place their controls from the
    // dialog's width.
    setFixedSize(Scaled(420), Scaled(520));
    m_pCaption = AddCaption(this, GetLangString(1));
    // The close box and log-out both end with IDCANCEL; what sets them apart is the Shutdown call
    // made here before the dialog ends.
    AddCloseBox(this, [this] {
        if (m_pHandler)
            m_pHandler->Shutdown();
        EndDialog(IDCANCEL);
    });
    m_pHeading = AddText(this, QString(), QRect(Scaled(16), Scaled(40), Scaled(380), Scaled(28)));
    m_pPanel = new CConfListPanel(this);
    m_pPanel->setGeometry(Scaled(16), Scaled(72), Scaled(388), Scaled(380));
    m_pPanel->SetOnActivate([this](uint32_t id) { JoinConference(id); });
    m_pLogout = AddButton(this, IdLogout, QString(), false,
              QRect(Scaled(16), Scaled(468), Scaled(120), Scaled(34)),
              [this] { EndDialog(IDCANCEL); });
    m_pJoin = AddButton(this, IdJoin, QString(), true,
              QRect(Scaled(284), Scaled(468), Scaled(120), Scaled(34)),
              [this] { JoinConference(m_pPanel->SelectedConfId()); });
    UpdateTexts();
}

void CDlgWebMain::UpdateTexts()
{
    setWindowTitle(GetLangString(1));
    // A language change can arrive before OnInitDialog has created the controls; then only the
    // window title is set.
    if (!m_pCaption)
        return;
    m_pCaption->SetWindowText(GetLangString(1));
    m_pHeading->SetWindowText(GetLangString(kTextConfListTitle).trimmed());
    m_pLogout->SetWindowText(GetLangString(kTextLogout));
    m_pJoin->SetWindowText(GetLangString(kTextEntryJoin));
}

void CDlgWebMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        UpdateTexts();
    CDlgCommon::changeEvent(event);
}

void CDlgWebMain::showEvent(QShowEvent *event)
{
    CDlgCommon::showEvent(event);
    Reload();
}

void CDlgWebMain::Reload()
{
    if (!m_pPanel)
        return;
    // Cleared before the fetch, so a failed fetch leaves an empty list instead of outdated rows.
    m_pPanel->clear();
    std::vector<ST_WEB_CONF_INFO> list;
    if (!g_pWebManager || g_pWebManager->GetConfList(list) != 0) {
        QV_LOG_WARN("the web conference list cannot be fetched");
        return;
    }
    for (const ST_WEB_CONF_INFO &info : list) {
        const ST_CONF_ITEM *record = FindRecord(m_pHandler, info.confId);
        // A conference without a record counts as joinable, which matches JoinConference: it
        // enters such a one directly by its id.
        const bool joinable = !record || record->joinable != 0;
        m_pPanel->AddConference(info.confId, RecordText::Wide(info.confName), joinable,
                                int(info.onlineCount));
    }
    // Preselects the first row so that Join has an id to work with straight away.
    if (m_pPanel->count() > 0)
        m_pPanel->setCurrentRow(0);
}

int CDlgWebMain::JoinConference(uint32_t confId)
{
    // An id of 0 is what SelectedConfId gives when no row is current, so Join on an empty list
    // ends here with -1.
    if (!m_pHandler || confId == 0)
        return -1;
    if (const ST_CONF_ITEM *record = m_pHandler->FindConfById(confId)) {
        if (record->joinable == 0) {
            CDlgPopMsg box(GetLangString(1), GetLangString(1696), 0, 0, this, true);
            box.DoModal();
            return -1;
        }
        // EnterConfRoom takes no id: on this path confId reaches the handler only through the
        // FindConfById call above, so that call has to stay ahead of it.
        return m_pHandler->EnterConfRoom();
    }
    return m_pHandler->EnterConfRoomDirect(confId);
}
