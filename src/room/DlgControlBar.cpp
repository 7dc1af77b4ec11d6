#include "room/DlgControlBar.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/TextConvert.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <algorithm>

CDlgControlBar::CDlgControlBar(QWidget *parent)
    : CRoomPanel(kTemplateId, 1, Kind::Docked, parent)
{
    m_pNotice = new CTransparentStatic(this);
    m_pNotice->SetTextColor(RGB(200, 80, 0));
    m_pNotice->hide();
    m_pAdmin = AddTextButton(QString(), IdAdminMenu);
    m_pLayout = AddTextButton(QString(), IdLayoutMenu);
    m_pFull = AddTextButton(QString(), IdFullScreen);
    m_pSettings = AddTextButton(QString(), IdSettings);
    m_pSounds = AddTextButton(QString(), IdSounds);
    m_pMore = AddTextButton(QString(), IdMore);
    m_pShare = AddTextButton(QString(), IdShare);
    m_pOwnUser = AddTextButton(QString(), IdOwnUser);
    m_pOwnUser->resize(Scaled(120), m_pOwnUser->height());
    m_pOwnUser->hide();
    QObject::connect(m_pAdmin, &QAbstractButton::clicked, this, [this] {
        if (m_menuRequest)
            m_menuRequest(Menu::Admin, m_pAdmin->mapToGlobal(QPoint(0, m_pAdmin->height())));
    });
    QObject::connect(m_pLayout, &QAbstractButton::clicked, this, [this] {
        if (m_menuRequest)
            m_menuRequest(Menu::Layout, m_pLayout->mapToGlobal(QPoint(0, m_pLayout->height())));
    });
    QObject::connect(m_pFull, &QAbstractButton::clicked, this, [this] {
        if (m_commandSink)
            m_commandSink(IdFullScreen);
    });
    for (CQvPngButton *button : {m_pOwnUser, m_pSettings, m_pSounds, m_pMore, m_pShare}) {
        const UINT id = UINT(GetDlgCtrlID(button));
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (m_commandSink)
                m_commandSink(id);
        });
    }
    RefreshAll();
}

void CDlgControlBar::SetOwnUserName(const QString &name)
{
    m_pOwnUser->SetWindowText(TruncateWithEllipsis(name, 8));
    m_pOwnUser->setVisible(!name.isEmpty());
    LayoutLeft();
}

void CDlgControlBar::LayoutLeft()
{
    int x = Scaled(10);
    if (m_pOwnUser->isVisibleTo(this)) {
        m_pOwnUser->move(Scaled(8), (height() - m_pOwnUser->height()) / 2);
        x = m_pOwnUser->x() + m_pOwnUser->width() + Scaled(10);
    }
    TitleLabel()->setGeometry(x, 0, width() / 3, height());
}

void CDlgControlBar::SetRoomTitle(const QString &confName, uint32_t confId)
{
    m_strConfName = confName;
    m_nConfId = confId;
    m_strRoomTitle = QStringLiteral("%1-%2(ID:%3)").arg(GetLangString(1), confName).arg(confId);
    ShowTitleText();
}

void CDlgControlBar::ShowRoomTitle(uint32_t value)
{
    m_bTitleShown = value != 0;
    TitleLabel()->setVisible(m_bTitleShown);
}

void CDlgControlBar::UpdateMeetingTime(int count)
{
    m_nCount = count;
    ShowTitleText();
}

void CDlgControlBar::ShowTitleText()
{
    if (m_strRoomTitle.isEmpty())
        return;
    TitleLabel()->SetWindowText(m_nCount < 0 ? m_strRoomTitle
                                             : QStringLiteral("%1 (%2)").arg(m_strRoomTitle)
                                                   .arg(m_nCount));
}

void CDlgControlBar::RefreshAll()
{
    UpdateTexts();
    if (!m_strRoomTitle.isEmpty())
        SetRoomTitle(m_strConfName, m_nConfId);
    m_pAdmin->SetWindowText(GetLangString(7900));
    m_pLayout->SetWindowText(GetLangString(7903));
    m_pFull->SetWindowText(GetLangString(7906));
    m_pSettings->SetWindowText(GetLangString(7400));
    m_pSounds->SetWindowText(GetLangString(8130));
    m_pMore->SetWindowText(GetLangString(2953));
    m_pShare->SetWindowText(GetLangString(8148));
    for (CQvPngButton *b : {m_pSettings, m_pFull, m_pLayout, m_pAdmin, m_pSounds, m_pMore, m_pShare})
        b->FitWidthToText(Scaled(84));
    LayoutRight();
}

void CDlgControlBar::LayoutRight()
{
    const int gap = Scaled(8);
    int x = width() - gap;
    for (CQvPngButton *b : {m_pSettings, m_pFull, m_pLayout, m_pAdmin, m_pSounds, m_pShare,
                             m_pMore}) {
        x -= b->width();
        b->move(x, (height() - b->height()) / 2);
        x -= gap;
    }
    m_pNotice->setGeometry(width() / 3, 0, std::max(0, x - width() / 3), height());
}

void CDlgControlBar::SendToolbarCmd(const QString &, int value)
{
    m_bMediaPlay = value != 0;
}

void CDlgControlBar::SetToolbarState(int a, int b)
{
    if (a == 1 && b == 0)
        m_bMediaPlay = false;
}

void CDlgControlBar::ShowNotice(const QString &text)
{
    m_pNotice->SetWindowText(text);
    m_pNotice->setVisible(!text.isEmpty());
}

bool CDlgControlBar::IsNoticeVisible() const
{
    return m_pNotice->isVisible();
}

QString CDlgControlBar::NoticeText() const
{
    return m_pNotice->GetWindowText();
}

CQvPngButton *CDlgControlBar::Button(ControlId id) const
{
    switch (id) {
    case IdAdminMenu: return m_pAdmin;
    case IdLayoutMenu: return m_pLayout;
    case IdFullScreen: return m_pFull;
    case IdOwnUser: return m_pOwnUser;
    case IdSettings: return m_pSettings;
    case IdSounds: return m_pSounds;
    case IdMore: return m_pMore;
    case IdShare: return m_pShare;
    }
    return nullptr;
}

void CDlgControlBar::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    LayoutLeft();
    LayoutRight();
}
