/*
 * Connects the invitation flow to the screen and to the rest of the program. Buttons and a
 * one-second timer call into m_flow, which decides what happens and calls back through the
 * IInviteHost overrides to show or hide the pop-up, answer the inviter, look at the current room
 * and join. Those overrides reach the controller, the IM manager and the start-up window through
 * global pointers that may be null, and then do nothing or return a neutral value.
 */
#include "login/DlgConfCallIn.h"

#include "conference/LoginErrorText.h"
#include "conference/ProcessModules.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IImManager.h"
#include "login/DlgConfList.h"
#include "login/DlgConfListChild.h"
#include "login/IJoinConfEntry.h"
#include "login/ILoginController.h"
#include "login/IStartupWindow.h"
#include "login/LoginTexts.h"
#include "platform/Colorref.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

CDlgConfCallIn *g_pDlgCallIn = nullptr;

namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 200;
constexpr COLORREF kWhite = RGB(255, 255, 255);

QRect ScaledRect(int x, int y, int w, int h)
{
    return QRect(Scaled(x), Scaled(y), Scaled(w), Scaled(h));
}

// Null while there is no start-up window, so callers test the result.
IJoinConfEntry *EntryHandler()
{
    return g_pStartupWindow ? g_pStartupWindow->GetJoinEntry() : nullptr;
}

void ShowMessage(const QString &text)
{
    CDlgPopMsg box(GetLangString(kTextAppTitle), text, 0, 0, nullptr, true);
    box.DoModal();
}

} // namespace

// m_flow is constructed before the labels and buttons, so its constructor may store the host
// reference but must not call back into it.
CDlgConfCallIn::CDlgConfCallIn(QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_flow(*this)
    , m_pTitle(new CTransparentStatic(this, IdTitle))
    , m_pInviter(new CTransparentStatic(this, IdInviter))
    , m_pInvitesYou(new CTransparentStatic(this, IdInvitesYou))
    , m_pConfName(new CTransparentStatic(this, IdConfName))
    , m_pAccept(new CQvPngButton(this, IdAccept))
    , m_pDecline(new CQvPngButton(this, IdDecline))
    , m_pClose(new CQvPngButton(this, IdClose))
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::Tool);
    m_nKeySwallow = 1;
    connect(m_pAccept, &QAbstractButton::clicked, this, [this] { OnAccept(); });
    connect(m_pDecline, &QAbstractButton::clicked, this, [this] { DeclineInvite(); });
    // Closing the pop-up counts as declining, as reject() does too; the inviter gets an answer
    // either way.
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { DeclineInvite(); });
}

CDlgConfCallIn::~CDlgConfCallIn() = default;

void CDlgConfCallIn::OnInitDialog()
{
    setFixedSize(Scaled(kWidth), Scaled(kHeight));
    PlaceOnScreen();
    m_pTitle->SetAlignLeft();
    m_pTitle->SetTextColor(kWhite);
    m_pTitle->setGeometry(ScaledRect(12, 7, 200, 18));
    m_pInviter->SetAlignLeft();
    m_pInviter->SetTextColor(0x666666);
    m_pInvitesYou->SetAlignLeft();
    m_pInvitesYou->SetTextColor(0x666666);
    m_pConfName->SetAlignLeft();
    m_pConfName->ChangeFontSize(6);
    m_pConfName->SetBoldFont();
    m_pAccept->LoadImages(178, 176, 176);
    m_pAccept->SetTextColors(kWhite, kWhite, kWhite, kWhite);
    m_pDecline->LoadImages(650, 652, 652);
    m_pDecline->SetTextColors(0x888888, 0x888888, 0x888888, 0x888888);
    m_pClose->LoadImages(162, 160, 160);
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    for (CQvPngButton *button : {m_pAccept, m_pDecline, m_pClose}) {
        button->SetExpandOnMove(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_pAccept->MoveWindow(ScaledRect(70, 150, 90, 30));
    m_pDecline->MoveWindow(ScaledRect(180, 150, 90, 30));
    m_pClose->MoveWindow(ScaledRect(kWidth - 28, 7, 16, 16));
    LoadLangText();
    // The flow is ticked once a second, so an invitation may outlive its expiry by up to about
    // that long.
    SetTimer(TimerExpiry, 1000);
}

void CDlgConfCallIn::PlaceOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The offsets include the window's own 340 by 200, which leaves about 30 design pixels
        // free at the right and 15 below. The available geometry leaves out the taskbar.
        move(area.right() - Scaled(370), area.bottom() - Scaled(215));
    }
}

void CDlgConfCallIn::LoadLangText()
{
    m_pTitle->SetWindowText(GetLangString(kTextInviteTitle));
    m_pInvitesYou->SetWindowText(GetLangString(kTextInvitesYou));
    m_pAccept->SetWindowText(GetLangString(kTextAccept));
    m_pDecline->SetWindowText(GetLangString(kTextDecline));
    m_pAccept->SetShowText(true);
    m_pDecline->SetShowText(true);
}

void CDlgConfCallIn::AddInvite(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite)
{
    // Set up first, because the flow may call ShowInvite before AddInvite returns.
    InitDialog();
    m_flow.AddInvite(std::move(invite));
}

void CDlgConfCallIn::AcceptInvite()
{
    m_flow.AcceptInvite();
}

void CDlgConfCallIn::OnAccept()
{
    m_flow.Accept();
}

void CDlgConfCallIn::DeclineInvite()
{
    m_flow.Decline();
}

void CDlgConfCallIn::ClearAll()
{
    m_flow.ClearAll();
}

void CDlgConfCallIn::OnTimer(UINT_PTR id)
{
    if (id == TimerExpiry)
        m_flow.OnTick();
}

// A ring sink replaces the player completely. Without one, an unset or missing sound file means
// the invitation shows silently.
void CDlgConfCallIn::PlayRing()
{
    if (m_ringSink) {
        m_ringSink(true);
        return;
    }
    const QString file = g_AppInfo.strSoundFile;
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    m_ring.Play(file);
}

void CDlgConfCallIn::StopRing()
{
    if (m_ringSink) {
        m_ringSink(false);
        return;
    }
    m_ring.Stop();
}

// The controller's value wins while there is one. SetConfKind writes both places, so the last kind
// set here still answers once the controller is gone.
uint8_t CDlgConfCallIn::GetConfKind() const
{
    return g_pLoginController ? g_pLoginController->GetRoomKind() : m_nConfKind;
}

void CDlgConfCallIn::SetConfKind(uint8_t kind)
{
    m_nConfKind = kind;
    if (g_pLoginController)
        g_pLoginController->SetRoomKind(kind);
}

void CDlgConfCallIn::ShowInvite(const InviteView &view)
{
    m_pInviter->SetWindowText(view.inviterText);
    // Measured after the text is set and already in real pixels, so it is not scaled again. At
    // scale 1 a name 120 pixels wide puts the next label at 38 + 120 = 158.
    const int inviterWidth = m_pInviter->GetTextWidth();
    m_pInviter->setGeometry(Scaled(38), Scaled(65), inviterWidth, Scaled(20));
    m_pInvitesYou->setGeometry(Scaled(38) + inviterWidth, Scaled(65), Scaled(200), Scaled(20));
    m_pConfName->SetWindowText(view.confText);
    // Starts at (340 - 210) / 2 = 65 at scale 1. The width of 900 runs past the window's edge,
    // which cuts off a long name.
    m_pConfName->setGeometry((Scaled(kWidth) - Scaled(210)) / 2, Scaled(97), Scaled(900),
                             Scaled(30));
    show();
    raise();
    update();
}

void CDlgConfCallIn::HideInvite()
{
    hide();
}

void CDlgConfCallIn::AcceptInvitation(const ST_CONF_INVITE &invite)
{
    if (g_pImManager)
        g_pImManager->AcceptInvitation(&invite);
}

void CDlgConfCallIn::RefuseInvitation(const ST_CONF_INVITE &invite)
{
    if (g_pImManager)
        g_pImManager->RefuseInvitation(&invite);
}

// Empty both when there is no start-up window and when the conference has no entry. The time is
// returned by value, so it stays usable after EraseRemoval.
std::optional<int64_t> CDlgConfCallIn::RemovalTime(uint32_t confId)
{
    IJoinConfEntry *handler = EntryHandler();
    if (!handler)
        return std::nullopt;
    const auto it = handler->Removals().find(confId);
    if (it == handler->Removals().end())
        return std::nullopt;
    return it->second;
}

void CDlgConfCallIn::EraseRemoval(uint32_t confId)
{
    if (IJoinConfEntry *handler = EntryHandler())
        handler->Removals().erase(confId);
}

// Wall-clock seconds, not the millisecond tick that SetClock replaces.
int64_t CDlgConfCallIn::NowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

void CDlgConfCallIn::ShowRemovalWait(int secondsLeft)
{
    // The cast keeps the low 16 bits, so the wait has to lie within 0 to 65535 seconds.
    ShowMessage(LoginErrorText(0x1000, uint16_t(secondsLeft), -1));
}

bool CDlgConfCallIn::IsInRoom()
{
    return g_pLoginController && g_pLoginController->HasRoomWindow();
}

// Returns 0 when no room window is open, even if a controller exists.
uint32_t CDlgConfCallIn::CurrentConfId()
{
    return g_pLoginController && g_pLoginController->HasRoomWindow()
        ? g_pLoginController->GetRoomConfId()
        : 0;
}

void CDlgConfCallIn::LeaveRoomForJoin()
{
    if (!g_pLoginController)
        return;
    // Set before CloseRoom, so the flag is already in place while the room closes.
    g_pLoginController->SetExitFlag(1);
    g_pLoginController->CloseRoom(true);
}

void CDlgConfCallIn::ShowAlreadyInConf()
{
    ShowMessage(GetLangString(kTextAlreadyInConf));
}

void CDlgConfCallIn::HideWebMain()
{
    if (IJoinConfEntry *handler = EntryHandler()) {
        if (handler->WebPortalWindow()->isVisible())
            handler->WebPortalWindow()->hide();
    }
}

// The kind must be set before this runs, since a web login reads it back through GetConfKind to
// choose its path.
void CDlgConfCallIn::JoinConf(uint32_t confId)
{
    IJoinConfEntry *handler = EntryHandler();
    if (!handler)
        return;
    if (handler->IsLoginWeb()) {
        const uint8_t kind = GetConfKind();
        // With a web login, kinds 3 and 4 start no join from here.
        if (kind != 3 && kind != 4)
            handler->JoinWebConference(confId);
        return;
    }
    // Without a web login the join goes through the conference list's panel, which therefore has
    // to exist by now.
    handler->ConfListDialog()->Panel()->OnJoinConf(confId);
}
