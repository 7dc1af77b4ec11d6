#include "login/DlgConfCallIn.h"

#include "core/CoreGlobals.h"
#include "core/DlgStartup.h"
#include "core/JoinConfHander.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/IImManager.h"
#include "interfaces/RecordText.h"
#include "login/FrontDialogKit.h"
#include "ui/TransparentStatic.h"

#include <QDateTime>
#include <QDeadlineTimer>

CDlgConfCallIn::CDlgConfCallIn(QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_clock([] { return uint32_t(QDeadlineTimer::current().deadline()); })
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

CDlgConfCallIn::~CDlgConfCallIn() = default;

void CDlgConfCallIn::OnInitDialog()
{
    using namespace FrontDialogKit;
    setFixedSize(Scaled(340), Scaled(180));
    AddCaption(this, GetLangString(1));
    m_pText = AddText(this, QString(), QRect(Scaled(20), Scaled(44), Scaled(300), Scaled(70)));
    AddButton(this, IdDecline, QStringLiteral("Decline"), false,
              QRect(Scaled(20), Scaled(128), Scaled(130), Scaled(34)), [this] { DeclineInvite(); });
    AddButton(this, IdAccept, QStringLiteral("Accept"), true,
              QRect(Scaled(190), Scaled(128), Scaled(130), Scaled(34)), [this] { AcceptInvite(); });
}

const ST_CONF_INVITE_RECEIVED *CDlgConfCallIn::Head() const
{
    return m_queue.empty() ? nullptr : m_queue.front().get();
}

void CDlgConfCallIn::AddInvite(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite)
{
    if (!invite)
        return;
    m_queue.push_back(std::move(invite));
    if (m_queue.size() == 1)
        ShowHead();
}

void CDlgConfCallIn::ShowHead()
{
    const uint32_t now = m_clock();
    while (!m_queue.empty() && now - m_queue.front()->receiptTick >= kExpiryMs)
        m_queue.pop_front();
    if (m_queue.empty()) {
        hide();
        return;
    }
    InitDialog();
    const ST_CONF_INVITE &invite = m_queue.front()->invite;
    m_pText->SetWindowText(QStringLiteral("%1 invites you to %2")
                               .arg(CTextConvert::ToCString(RecordText::Narrow(invite.inviterName)),
                                    CTextConvert::ToCString(RecordText::Narrow(invite.confName))));
    m_pText->update();
    show();
    raise();
    activateWindow();
}

void CDlgConfCallIn::AcceptInvite()
{
    if (m_queue.empty())
        return;
    const std::unique_ptr<ST_CONF_INVITE_RECEIVED> head = std::move(m_queue.front());
    m_queue.pop_front();
    hide();
    const uint32_t confId = head->invite.confId;
    CJoinConfHander *handler = g_pDlgStartup ? g_pDlgStartup->GetJoinHandler() : nullptr;
    if (handler) {
        auto &removals = handler->Removals();
        const auto removed = removals.find(confId);
        const int64_t now = QDateTime::currentSecsSinceEpoch();
        if (removed != removals.end() && now - removed->second < 301) {
            handler->ShowLoginError(0x1000, uint16_t(300 - (now - removed->second)), -1);
        } else {
            if (removed != removals.end())
                removals.erase(removed);
            if (g_pImManager)
                g_pImManager->AcceptInvitation(&head->invite);
            if (handler->FindConfById(confId))
                handler->EnterConfRoom();
            else
                handler->EnterConfRoomDirect(confId);
        }
    }
    ShowHead();
}

void CDlgConfCallIn::DeclineInvite()
{
    if (m_queue.empty())
        return;
    const std::unique_ptr<ST_CONF_INVITE_RECEIVED> head = std::move(m_queue.front());
    m_queue.pop_front();
    if (g_pImManager)
        g_pImManager->RefuseInvitation(&head->invite);
    ShowHead();
}

void CDlgConfCallIn::ClearAll()
{
    m_queue.clear();
    hide();
}
