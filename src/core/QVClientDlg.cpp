/*
 * Builds a plain room window and funnels the ways of leaving it into one callback to its owner.
 * The constructor registers the message handlers and OnInitDialog creates the labels and the
 * button. The button, WM_CLOSE and a repeated log-in all end in Leave, which hides the window and
 * leaves its deletion to the owner.
 */
#include "core/QVClientDlg.h"

#include "core/CoreMessages.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

CQVClientDlg::CQVClientDlg(uint32_t confId, const QString &confName, QWidget *parent)
    : CDlgCommon(kTemplateId, parent), m_confId(confId), m_strConfName(confName)
{
    m_bDrag = true;
    m_nKeySwallow = 1;
    OnMessage(WM_REPEAT_LOGIN, &CQVClientDlg::OnRepeatLogin);
    OnMessage(WM_IM_STATE, &CQVClientDlg::OnImState);
    // Closing only runs Leave; the window object stays alive until the owner deletes it.
    OnMessage(WM_CLOSE, [this](const Message &) {
        Leave();
        return LRESULT(0);
    });
}

void CQVClientDlg::OnInitDialog()
{
    setWindowTitle(GetLangString(1));
    resize(Scaled(640), Scaled(400));

    // XMainFrameRoom::PlaceVideoArea tells the labels apart by their order among the children, so
    // a label created earlier would take over another's place.
    auto *title = new CTransparentStatic(this);
    title->SetTextColor(RGB(255, 255, 255));
    title->SetAlignLeft();
    title->m_nVAlign = 1;
    title->SetWindowText(GetLangString(1));
    title->setGeometry(Scaled(10), 0, Scaled(500), ToolkitTheme::TitleHeight());

    auto *name = new CTransparentStatic(this);
    name->SetAlignCenter();
    name->ChangeFontSize(6);
    name->SetWindowText(QStringLiteral("%1  (%2)").arg(m_strConfName).arg(m_confId));
    name->setGeometry(0, Scaled(140), width(), Scaled(40));

    auto *note = new CTransparentStatic(this);
    note->SetAlignCenter();
    note->SetTextColor(RGB(120, 120, 120));
    note->SetWindowText(QStringLiteral("Conference entered; the room opens here."));
    note->setGeometry(0, Scaled(190), width(), Scaled(24));

    auto *leave = new CQvPngButton(this, IDCANCEL);
    leave->SetWindowText(QStringLiteral("Leave"));
    leave->SetShowText(true);
    leave->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xAAAAAA);
    leave->m_clrBackground = ToolkitTheme::AccentColor();
    leave->setGeometry((width() - Scaled(120)) / 2, Scaled(300), Scaled(120), Scaled(32));
    connect(leave, &QAbstractButton::clicked, this, [this] { Leave(); });
}

void CQVClientDlg::Leave()
{
    if (m_bLeft)
        return;
    // Set before the callback runs, so a nested or second Leave returns at once.
    m_bLeft = true;
    QV_LOG_INFO("leaving conference %u", m_confId);
    hide();
    // Moved to a local because XMainFrame::CloseRoom, reached through this call, empties m_onLeave
    // while the function is still running.
    const std::function<void()> onLeave = std::move(m_onLeave);
    if (onLeave)
        onLeave();
}

LRESULT CQVClientDlg::OnRepeatLogin(WPARAM, LPARAM)
{
    QV_LOG_WARN("the account logged in elsewhere: leaving the room");
    Leave();
    return 0;
}

LRESULT CQVClientDlg::OnImState(WPARAM wParam, LPARAM)
{
    QV_LOG_DEBUG("IM state %u", unsigned(wParam));
    return 0;
}
