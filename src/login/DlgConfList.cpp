#include "login/DlgConfList.h"

#include "core/JoinConfHander.h"
#include "core/CoreMessages.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/RecordText.h"
#include "core/ConfListStore.h"
#include "login/FrontDialogKit.h"
#include "ui/DlgPopMsg.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"

CDlgConfList::CDlgConfList(QWidget *parent) : CDlgCommon(kTemplateId, parent)
{
    OnMessage(WM_REPEAT_LOGIN, [this](const Message &) {
        QV_LOG_WARN("the account logged in elsewhere");
        return LRESULT(0);
    });
    OnMessage(WM_IM_STATE, [](const Message &m) {
        QV_LOG_DEBUG("IM state %u", unsigned(m.wParam));
        return LRESULT(0);
    });
}

void CDlgConfList::SetConfData(const std::vector<ST_CONF_ITEM> &items, int count,
                               const QString &userName)
{
    const std::size_t n = std::min<std::size_t>(items.size(), std::size_t(std::max(count, 0)));
    m_items.assign(items.begin(), items.begin() + std::ptrdiff_t(n));
    m_strUserName = userName;
    if (m_pPanel)
        FillConfItems();
}

void CDlgConfList::OnInitDialog()
{
    using namespace FrontDialogKit;
    setWindowTitle(GetLangString(1));
    setFixedSize(Scaled(420), Scaled(520));
    AddCaption(this, GetLangString(1));
    AddCloseBox(this, [this] {
        if (m_pHandler)
            m_pHandler->Shutdown();
        EndDialog(IDCANCEL);
    });
    m_pUser = AddText(this, QString(), QRect(Scaled(16), Scaled(40), Scaled(380), Scaled(28)));
    m_pPanel = new CConfListPanel(this);
    m_pPanel->setGeometry(Scaled(16), Scaled(72), Scaled(388), Scaled(380));
    m_pPanel->SetOnActivate([this](uint32_t id) { JoinConference(id); });
    AddButton(this, IdLogout, QStringLiteral("Log out"), false,
              QRect(Scaled(16), Scaled(468), Scaled(120), Scaled(34)),
              [this] { EndDialog(IDCANCEL); });
    AddButton(this, IdJoin, QStringLiteral("Join"), true,
              QRect(Scaled(284), Scaled(468), Scaled(120), Scaled(34)),
              [this] { JoinConference(m_pPanel->SelectedConfId()); });
    FillConfItems();
}

void CDlgConfList::FillConfItems()
{
    if (!m_pPanel)
        return;
    m_pUser->SetWindowText(QStringLiteral("Conferences of %1").arg(m_strUserName));
    m_pUser->update();
    m_pPanel->clear();
    for (const ST_CONF_ITEM &item : m_items) {
        m_pPanel->AddConference(item.confId, ConfItemName(item), item.joinable != 0,
                                item.onlineCount);
    }
    if (m_pPanel->count() > 0)
        m_pPanel->setCurrentRow(0);
}

void CDlgConfList::CancelDlg()
{
    EndDialog(IDOK);
}

int CDlgConfList::JoinConference(uint32_t confId)
{
    if (!m_pHandler || confId == 0)
        return -1;
    const ST_CONF_ITEM *record = m_pHandler->FindConfById(confId);
    if (!record)
        return -1;
    if (record->joinable == 0) {
        CDlgPopMsg box(GetLangString(1), GetLangString(1696), 0, 0, this, true);
        box.DoModal();
        return -1;
    }
    return m_pHandler->EnterConfRoom();
}
