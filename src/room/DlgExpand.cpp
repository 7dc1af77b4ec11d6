/*
 * Moves a small tab at the top of the primary screen and, with it, the full-screen bar. Clicks and
 * posted WM_COMMAND messages meet in OnCommand, which calls OnExpand or OnCollapse to put both
 * windows in a resting state. A slide is begun by OnEdge or OnAutoHide through BeginSlideDown or
 * BeginSlideUp, advances in SlideStep, and ends by posting the matching command. m_bOut is raised
 * when the bar starts to come out and lowered in OnCollapse, so it blocks a second slide down;
 * m_nTabState picks the button face to paint. ShowAtTop starts the edge timer that OnEdge depends
 * on.
 */
#include "room/DlgExpand.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "room/DlgFullDockX.h"
#include "room/DlgPopMore.h"
#include "room/DlgPopShare.h"
#include "room/IFullDockHost.h"
#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitTheme.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
namespace Text {
constexpr unsigned Expand = 9766;
constexpr unsigned Collapse = 9769;
} // namespace Text

int FullScreenWidth()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1920;
}
} // namespace

CDlgExpand::CDlgExpand(IFullDockHost *host, CDlgFullDockX *bar, QWidget *parent)
    : CQVDialogEx(kTemplateId, parent)
    , m_pHost(host)
    , m_pBar(bar)
    , m_pointer([] { return QCursor::pos(); })
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::Tool);
    // The room keeps the keyboard (Escape leaves full screen) while the tab shows or is clicked.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_pExpand = new CButtonCheck(this, IdExpand);
    m_pCollapse = new CButtonCheck(this, IdCollapse);
    for (CButtonCheck *b : {m_pExpand, m_pCollapse}) {
        b->setFocusPolicy(Qt::NoFocus);
        const UINT id = UINT(GetDlgCtrlID(b));
        QObject::connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
    m_pCollapse->hide();
    setObjectName(QStringLiteral("SlideTab"));
    m_pExpand->setObjectName(QStringLiteral("ShowBar"));
    m_pCollapse->setObjectName(QStringLiteral("HideBar"));
    // SlideStep posts its closing command to this window. The low 16 bits of wParam carry the
    // control id, so the rest is masked off before OnCommand compares it.
    OnMessage(WM_COMMAND, [this](const Message &m) {
        OnCommand(UINT(m.wParam & 0xFFFF));
        return LRESULT(0);
    });
}

CDlgExpand::~CDlgExpand() = default;

CButtonCheck *CDlgExpand::Button(ControlId id) const
{
    return id == IdExpand ? m_pExpand : m_pCollapse;
}

BOOL CDlgExpand::OnInitDialog()
{
    CQVDialogEx::OnInitDialog();
    resize(Scaled(kWidth), Scaled(kHeight));
    LayoutChildControls();
    UpdateTexts();
    return TRUE;
}

void CDlgExpand::UpdateTexts()
{
    m_pExpand->SetWindowText(GetLangString(Text::Expand));
    m_pCollapse->SetWindowText(GetLangString(Text::Collapse));
    if (IsCreated())
        Redraw(TRUE);
}

void CDlgExpand::OnCommand(UINT id)
{
    if (id == IdExpand)
        OnExpand();
    else if (id == IdCollapse)
        OnCollapse();
}

int CDlgExpand::TabX() const
{
    return (FullScreenWidth() - Scaled(kWidth)) / 2;
}

int CDlgExpand::BarX() const
{
    return (FullScreenWidth() - Scaled(CDlgFullDockX::kWidth)) / 2;
}

// The test uses the place the tab would take at the screen edge. QRect::bottom() is the last row
// inside, so one is added: a band from row 0 with height 30 ends at 29 and the tab starts at 30.
int CDlgExpand::CollapsedY() const
{
    const int top = Scaled(2);
    const QRect band = m_pHost ? m_pHost->RoomTitleBandRect() : QRect();
    if (band.isEmpty() || !band.intersects(QRect(TabX(), top, Scaled(kWidth), Scaled(kHeight))))
        return top;
    return band.bottom() + 1;
}

void CDlgExpand::MoveTab(int y)
{
    if (!IsCreated())
        Create();
    setGeometry(TabX(), y, Scaled(kWidth), Scaled(kHeight));
}

bool CDlgExpand::ShouldShow() const
{
    if (!m_pHost)
        return false;
    const uint8_t state = m_pHost->DockStateByte();
    return m_pHost->IsRoomFullScreen() || m_pHost->IsVideoFullShown() || state == 1 || state == 2;
}

// A show request is dropped silently when ShouldShow is false; it does not hide a tab that is
// already up. SW_SHOW is turned into SW_SHOWNOACTIVATE so that the room stays active.
void CDlgExpand::ShowWindowChecked(int showCommand)
{
    if (showCommand == SW_SHOW || showCommand == SW_SHOWNOACTIVATE) {
        if (ShouldShow()) {
            ShowWindow(SW_SHOWNOACTIVATE);
            raise();
        }
        return;
    }
    ShowWindow(showCommand);
}

void CDlgExpand::OnExpand()
{
    m_motion.Stop();
    KillTimer(TimerSlide);
    m_bOut = true;
    m_nTabState = Expanded;
    MoveTab(Scaled(60) + 8);
    m_pExpand->ShowWindow(false);
    m_pCollapse->ShowWindow(true);
    if (m_pBar) {
        // The bar's ShowAtTop hides it when the room is minimized, while DockAtTop has no such
        // test, so in dock state 1 the bar comes out even then.
        if (m_pHost && m_pHost->DockStateByte() == 1)
            m_pBar->DockAtTop();
        else
            m_pBar->ShowAtTop();
        m_pBar->RefreshButtons();
    }
    SetTimer(TimerAutoHide, kAutoHideMs);
    Redraw(TRUE);
}

void CDlgExpand::OnCollapse()
{
    m_motion.Stop();
    KillTimer(TimerSlide);
    m_nTabState = Collapsed;
    MoveTab(CollapsedY());
    m_pCollapse->ShowWindow(false);
    m_pExpand->ShowWindow(true);
    if (m_pBar)
        m_pBar->ShowWindow(SW_HIDE);
    // Lowered here, which lets OnEdge and BeginSlideDown act again. If the auto-hide timer is
    // still running, its tick kills it and BeginSlideUp returns because the bar is hidden.
    m_bOut = false;
    ShowWindowChecked(SW_SHOW);
    Redraw(TRUE);
}

void CDlgExpand::ShowAtTop()
{
    m_bOut = true;
    // A minimized room gets neither bar nor timers from here; the tab is hidden too unless the
    // dock state is 1, where it stays as it was.
    if (m_pHost && m_pHost->IsRoomMinimized()) {
        if (m_pHost->DockStateByte() != 1)
            ShowWindow(SW_HIDE);
        return;
    }
    if (m_pBar) {
        m_pBar->ShowAtTop();
        m_pBar->RefreshButtons();
    }
    m_pCollapse->ShowWindow(true);
    m_pExpand->ShowWindow(false);
    MoveTab(Scaled(60) + 8);
    ShowWindowChecked(SW_SHOW);
    SetTimer(TimerAutoHide, kShownHideMs);
    m_nTabState = Expanded;
    SetTimer(TimerEdge, kEdgeMs);
    Redraw(TRUE);
}

void CDlgExpand::BeginSlideDown()
{
    KillTimer(TimerAutoHide);
    if (!m_pBar || m_pBar->isVisible() || !isVisible() || m_bOut)
        return;
    // Raised at the start of the slide, not at its end, so that the edge timer cannot begin
    // another one while the bar is on its way.
    m_bOut = true;
    m_motion.Start(CSlideMotion::Direction::Down, g_fExchangePW);
    SetTimer(TimerSlide, CSlideMotion::kDownPeriodMs);
}

void CDlgExpand::BeginSlideUp()
{
    if (!m_pBar || !m_pBar->isVisible() || m_motion.Running() != CSlideMotion::Direction::None)
        return;
    m_motion.Start(CSlideMotion::Direction::Up, g_fExchangePW);
    SetTimer(TimerSlide, CSlideMotion::kUpPeriodMs);
}

bool CDlgExpand::SlideStep()
{
    // Taken before Step so that the finish can still tell down from up. The closing command is
    // posted, so OnExpand or OnCollapse runs after this tick has returned.
    const CSlideMotion::Direction direction = m_motion.Running();
    CSlideMotion::Position p;
    if (!m_motion.Step(p)) {
        KillTimer(TimerSlide);
        if (direction == CSlideMotion::Direction::Down)
            PostMessage(WM_COMMAND, IdExpand);
        else if (direction == CSlideMotion::Direction::Up)
            PostMessage(WM_COMMAND, IdCollapse);
        return false;
    }
    MoveTab(p.tabY);
    if (m_pBar) {
        if (!m_pBar->IsCreated())
            m_pBar->Create();
        m_pBar->setGeometry(BarX(), p.barY, m_pBar->width(), m_pBar->height());
        if (direction == CSlideMotion::Direction::Down)
            m_pBar->ShowWindow(SW_SHOWNOACTIVATE);
    }
    return true;
}

void CDlgExpand::QuitThread()
{
    QV_LOG_DEBUG("CDlgExpand::QuitThread 1");
    m_motion.Stop();
    KillTimer(TimerSlide);
    QV_LOG_DEBUG("CDlgExpand::QuitThread 2");
}

void CDlgExpand::OnAutoHide()
{
    // These early returns leave the timer running, so the question is asked again at a later tick;
    // it is killed once the slide up is tried.
    if (m_pBar && (m_pBar->MorePanel()->isVisible() || m_pBar->SharePanel()->isVisible()))
        return;
    if (m_pBar && m_pBar->isVisible() && m_pBar->geometry().contains(m_pointer()))
        return;
    KillTimer(TimerAutoHide);
    BeginSlideUp();
}

void CDlgExpand::OnEdge()
{
    if (!m_pBar || m_pBar->isVisible() || m_bOut)
        return;
    const QPoint p = m_pointer();
    const int tab = TabX(), bar = BarX();
    if (p.y() < 0 || p.y() > 20)
        return;
    // Two strips count, both ends included: from the bar's left edge to the tab, and from the tab
    // to the bar's right edge. The tab's own span between them is not tested, since its button
    // opens the bar.
    const bool left = p.x() >= bar && p.x() <= tab;
    const bool right = p.x() >= tab + Scaled(kWidth) && p.x() <= bar + Scaled(CDlgFullDockX::kWidth);
    if (left || right)
        BeginSlideDown();
}

void CDlgExpand::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerAutoHide:
        OnAutoHide();
        break;
    case TimerEdge:
        OnEdge();
        break;
    case TimerSlide:
        SlideStep();
        break;
    default:
        CQVDialogEx::OnTimer(id);
    }
}

void CDlgExpand::LayoutChildControls()
{
    for (CButtonCheck *b : {m_pExpand, m_pCollapse}) {
        b->setGeometry(Scaled((kWidth - 44) / 2), Scaled(7), Scaled(44), Scaled(28));
        b->SetDirty(true);
    }
}

void CDlgExpand::DrawChildControls(BOOL)
{
    if (Layer().isNull())
        return;
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CButtonCheck *b = m_nTabState == Collapsed ? m_pExpand : m_pCollapse;
    const QRect r = b->geometry();
    const unsigned imageId = m_nTabState == Collapsed ? 1098 : 1100;
    if (const QImage *image = CConfigManger::Instance().LoadPNGForDpi(imageId)) {
        const QSize size(Scaled(14), Scaled(16));
        painter.drawImage(QRect(r.center().x() - size.width() / 2, r.top() + Scaled(5),
                                size.width(), size.height()),
                          *image);
    }
    painter.setFont(ToolkitTheme::DefaultFont());
    painter.setPen(QColor(0x33, 0x33, 0x33));
    // The caption spans the whole tab, not the button. Unscaled, the button ends at row 34, so the
    // text takes rows 26 to 37 of the 41.
    painter.drawText(QRect(0, r.bottom() - Scaled(8), width(), Scaled(12)),
                     Qt::AlignCenter | Qt::TextSingleLine, b->text());
    m_pExpand->SetDirty(false);
    m_pCollapse->SetDirty(false);
}
