/*
 * Manages a row of tab widgets drawn from a fixed pool, where view id -1 marks a free tab and
 * m_used holds the taken ones in display order. Adding a view takes a free tab, removing it gives
 * the tab back, and Layout then decides which tabs fit and which are left to the overflow panel.
 * Activations sent as tab notices are spaced in time before they reach the host, while SetActive
 * changes only the marks on the strip and the panel. The lock is recursive because methods that
 * hold it call others that take it again.
 */
#include "docshare/DlgDocPageTab.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "ui/DlgPopSwitch.h"
#include "ui/DocPageBtn.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace {

qint64 SteadyMs()
{
    // Started by the first call and shared by all strips, so the values count from that first use.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0, which stands for "no activation yet".
    return clock.elapsed() + 1;
}

} // namespace

// Mode 8 lets only the board become active, mode 4 only the other views, and mode 2 any view. In
// mode 4 a newly added view 5 becomes active, while an added board just gets its tab. Any other
// mode, including the 0 that AddItem uses without a host, activates nothing.
bool CDlgDocPageTab::Activates(uint8_t layoutMode, uint32_t viewId)
{
    switch (layoutMode) {
    case 8:
        return viewId == 1;
    case 4:
        return viewId != 1;
    case 2:
        return true;
    default:
        return false;
    }
}

// Only two situations change the layout: one view left after a view other than the board was
// removed, or none left. For example, one open view, removed view 5, control held and mediaShare 1
// give mode 8 with the checks kept; another mediaShare gives mode 4 with all checks cleared. With
// two or more views open the result is empty.
CDlgDocPageTab::Removal CDlgDocPageTab::DecideRemoval(uint16_t openViews, uint32_t viewId,
                                                      bool control, const DocRoomStates &s)
{
    if (openViews == 1 && viewId != 1) {
        if (control)
            return s.mediaShare == 1 ? Removal{8, false} : Removal{4, true};
        if (s.mediaShare == 2)
            return {};
        if (!s.monitorMode && s.productType != 0)
            return {4, true};
        return {};
    }
    // With no view left, neither control nor the removed view's id matters; the room states alone
    // decide.
    if (openViews == 0 && s.productType != 0) {
        if (!s.monitorMode && s.screenState != 2 && s.viewState != 1)
            return {4, true};
    }
    return {};
}

CDlgDocPageTab::CDlgDocPageTab(IDocWindowHost *host, int poolSize, QWidget *parent)
    : CWndT<QWidget>(parent), m_host(host)
{
    m_pPopSwitch = std::make_unique<CDlgPopSwitch>(this);
    m_pPopSwitch->SetOwner(this);
    m_pPopSwitch->SetMode(4);
    m_pPopSwitch->hide();
    m_pOverflow = new CQvPngButton(this, IdOverflow);
    m_pOverflow->LoadImages(850);
    m_pOverflow->hide();
    QObject::connect(m_pOverflow, &QAbstractButton::clicked, this, [this] {
        // Counts the used tabs that Layout has hidden. With six used and four shown there are two
        // rows, so the panel is Scaled(38 + 45) high.
        const int rows = int(m_used.size()) - int(std::count_if(m_used.begin(), m_used.end(),
                                                          [](CDocPageBtn *b) { return b->isVisible(); }));
        if (rows < 1)
            return;
        // The panel is placed in screen coordinates, directly under the button.
        const QPoint below = m_pOverflow->mapToGlobal(QPoint(0, m_pOverflow->height()));
        m_pPopSwitch->setGeometry(below.x(), below.y(), Scaled(150),
                                  Scaled((rows - 1) * 38 + 45));
        m_pPopSwitch->show();
    });
    m_pTitle = new QLabel(GetLangString(1522), this);
    m_pTitle->setStyleSheet(QStringLiteral("color:#666666"));
    m_pTitle->setGeometry(15, 3, 150, 26);
    for (int i = 0; i < std::clamp(poolSize, 1, kMaxPool); ++i) {
        auto *tab = new CDocPageBtn(this, 0);
        tab->SetTextColors(0x666666, 0xED8533, 0xED8533, 0x8C8C8C);
        tab->LoadImages(280, 284, 282);
        // The mark of a free tab, which AddItem and FreeTabs look for.
        tab->SetViewId(-1);
        tab->hide();
        m_pool.push_back(tab);
    }
    OnMessage(WM_DOCTAB_NOTIFY, [this](const Message &m) {
        return OnHandlePageBtnInfo(m.wParam, m.lParam);
    });
    // This message carries the same actions by another way: 1 moves the marks at once, without the
    // spacing and without telling the host, and 2 takes the normal close path.
    OnMessage(WM_PAGEBTN_DIRECT, [this](const Message &m) {
        const uint32_t viewId = uint32_t(m.lParam);
        if (viewId == 0)
            return LRESULT(0);
        if (m.wParam == 1) {
            if (viewId == m_dwActiveID && (!m_host || m_host->DocLayoutMode() != 2))
                return LRESULT(0);
            DisableWithoutControl();
            SetActive(viewId);
        } else if (m.wParam == 2) {
            OnHandlePageBtnInfo(2, LPARAM(viewId));
        }
        return LRESULT(0);
    });
    Layout();
}

// Defined here because the header only forward-declares CDlgPopSwitch, and the unique_ptr needs
// the full type to delete it.
CDlgDocPageTab::~CDlgDocPageTab() = default;

void CDlgDocPageTab::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_pTitle->setText(GetLangString(1522));
        // The board's tab carries its caption in the language of the moment.
        if (CDocPageBtn *board = TabOf(1))
            board->SetWindowText(BoardCaption());
    }
    CWndT<QWidget>::changeEvent(event);
}

qint64 CDlgDocPageTab::Now() const
{
    return m_clock ? m_clock() : SteadyMs();
}

QString CDlgDocPageTab::BoardCaption()
{
    // The board's tab is named as the share menu names the board.
    return GetLangString(2905);
}

// Only ever disables; EnableAll and UpdateEnableByConfState are what enable tabs again. It runs
// over the whole pool, so a free tab taken later is disabled as well.
void CDlgDocPageTab::DisableWithoutControl()
{
    if (m_host && !m_host->IsDocControlAllowed()) {
        for (CDocPageBtn *tab : m_pool)
            tab->EnableWindow(false);
    }
}

bool CDlgDocPageTab::AddItem(const QString &caption, uint32_t viewId)
{
    DisableWithoutControl();
    std::lock_guard lock(m_lock);
    const uint8_t mode = m_host ? m_host->DocLayoutMode() : 0;
    // A view that already has a tab keeps it, caption included, and counts as added. If it is
    // already the active one nothing happens, except for the board, which is checked against the
    // mode again.
    if (TabOf(viewId)) {
        if (viewId != m_dwActiveID || m_dwActiveID == 1) {
            if (Activates(mode, viewId))
                SetActive(viewId);
            Layout();
        }
        return true;
    }
    const auto free = std::find_if(m_pool.begin(), m_pool.end(),
                                   [](CDocPageBtn *b) { return b->GetViewId() == -1; });
    if (free == m_pool.end())
        return false;
    CDocPageBtn *tab = *free;
    tab->SetWindowText(caption);
    tab->SetViewId(int(viewId));
    // The board goes in front, so Layout places it at the left edge and RemoveItem falls back to
    // it first.
    if (viewId == 1)
        m_used.insert(m_used.begin(), tab);
    else
        m_used.push_back(tab);
    // The panel gets an entry for every added view, whether or not its tab fits on the strip.
    m_pPopSwitch->AddItemEx(viewId, caption, 0, 0);
    m_pPopSwitch->SetLayoutCount(int(m_used.size()));
    if (Activates(mode, viewId))
        SetActive(viewId);
    // An open panel was sized for the old number of hidden tabs; the next click on the overflow
    // button measures it anew.
    if (m_pPopSwitch->isVisible())
        m_pPopSwitch->hide();
    Layout();
    // Adding a view counts as an activation even if it did not become active, so a tab notice
    // shortly after it has to wait.
    m_lastActivation = Now();
    QV_LOG_INFO("CDlgDocPageTab::AddItem m_dwActiveID:%u", m_dwActiveID);
    return true;
}

// Changes the marks only and does not call the host; Activate is the method that does both.
void CDlgDocPageTab::SetActive(uint32_t viewId)
{
    std::lock_guard lock(m_lock);
    const uint32_t old = m_dwActiveID;
    m_dwActiveID = viewId;
    for (CDocPageBtn *tab : m_used)
        tab->SetCurrent(int(viewId));
    if (old != viewId)
        m_pPopSwitch->SetItemCheck(old, false);
    m_pPopSwitch->SetItemCheck(viewId, true);
}

LRESULT CDlgDocPageTab::OnHandlePageBtnInfo(WPARAM action, LPARAM lParam)
{
    const uint32_t viewId = uint32_t(lParam);
    if (viewId == 0)
        return 0;
    if (action == 1) {
        // No sleeping on the UI thread: an activation that comes too soon waits for the rest
        // of the spacing on a timer; a newer one replaces it.
        const qint64 since = Now() - m_lastActivation;
        // With the last activation at 10000 and a click at 10500, 500 ms have passed and the timer
        // is set to the remaining 1500. A last activation of 0 means there was none, so the first
        // click goes through at once.
        if (m_lastActivation != 0 && since < kActivationSpacingMs) {
            m_pendingView = viewId;
            SetTimer(TimerActivate, UINT(kActivationSpacingMs - since));
            return 0;
        }
        Activate(viewId);
    } else if (action == 2) {
        // The board closes without a question, other views only after the user confirms. The tab
        // itself stays for now; RemoveItem is what takes it off the strip.
        if (viewId == 1) {
            if (m_host)
                m_host->CloseBoard();
            return 0;
        }
        if (m_host && m_host->ConfirmCloseDocView()) {
            QV_LOG_INFO("CDlgDocPageTab::OnHandlePageBtnInfo CloseView  m_dwActiveID:%u dwViewID:%u",
                        m_dwActiveID, viewId);
            m_host->CloseDocView(viewId);
        }
    }
    return 0;
}

void CDlgDocPageTab::OnTimer(UINT_PTR id)
{
    if (id != TimerActivate)
        return;
    // Stopped first, so the timer fires once for each wait. The pending id is cleared before
    // Activate runs.
    KillTimer(TimerActivate);
    const uint32_t viewId = std::exchange(m_pendingView, 0);
    if (viewId != 0)
        Activate(viewId);
}

void CDlgDocPageTab::Activate(uint32_t viewId)
{
    // Stamped before the check below, so a click on the view that is already active also restarts
    // the spacing.
    m_lastActivation = Now();
    const uint8_t mode = m_host ? m_host->DocLayoutMode() : 0;
    // In mode 2 even the active view goes on, because the calls below change the mode to 8 or 4.
    if (viewId == m_dwActiveID && mode != 2)
        return;
    QV_LOG_INFO("CDlgDocPageTab::OnHandlePageBtnInfo m_dwActiveID:%u dwViewID:%u", m_dwActiveID,
                viewId);
    DisableWithoutControl();
    SetActive(viewId);
    if (!m_host)
        return;
    // The board needs only its layout mode; another view needs mode 4 and its own activation.
    if (viewId == 1) {
        m_host->SetDocLayoutMode(8);
    } else {
        m_host->SetDocLayoutMode(4);
        m_host->ActivateDocView(viewId);
    }
}

// Gives the tab back to the pool and, if the removed view was active, chooses a successor. With
// keepActive the active id is left as it is. Returns false when the view has no tab.
bool CDlgDocPageTab::RemoveItem(uint32_t viewId, bool keepActive)
{
    CDocPageBtn *tab = TabOf(viewId);
    if (!tab)
        return false;
    tab->SetWindowText(QString());
    tab->SetViewId(-1);
    tab->hide();
    {
        std::lock_guard lock(m_lock);
        std::erase(m_used, tab);
        if (viewId == m_dwActiveID && !keepActive) {
            // Without control the host names the next view; with control the first remaining tab
            // is taken. With views 1, 5 and 7 open, removing the active 5 under control makes the
            // board active.
            if (!m_host || !m_host->IsDocControlAllowed()) {
                m_dwActiveID = m_host ? m_host->NextDocView() : 0;
                if (m_host && m_dwActiveID)
                    m_host->ActivateDocView(m_dwActiveID);
            } else {
                m_dwActiveID = m_used.empty() ? 0 : uint32_t(m_used.front()->GetViewId());
                if (m_dwActiveID)
                    m_host->ActivateDocView(m_dwActiveID);
            }
            for (CDocPageBtn *t : m_used)
                t->SetCurrent(int(m_dwActiveID));
        }
        Layout();
    }
    if (!m_host)
        return true;
    m_pPopSwitch->RemoveItem(viewId);
    m_pPopSwitch->SetLayoutCount(int(m_used.size()));
    // Works from the host's own count of open views, not from the number of tabs.
    const Removal removal = DecideRemoval(m_host->OpenDocViewCount(), viewId,
                                          m_host->IsDocControlAllowed(),
                                          m_host->GetDocRoomStates());
    if (removal.layoutMode)
        m_host->SetDocLayoutMode(removal.layoutMode);
    if (removal.uncheckAll)
        UncheckAll();
    return true;
}

// Clears the checks but leaves the active id alone.
void CDlgDocPageTab::UncheckAll()
{
    for (CDocPageBtn *tab : m_pool)
        tab->SetChecked(0);
}

// Frees all tabs except the board's. m_used is shortened after the loop, because erasing from it
// while it is being walked would invalidate the iteration.
void CDlgDocPageTab::CloseAllViews()
{
    std::lock_guard lock(m_lock);
    bool board = false;
    for (CDocPageBtn *tab : m_used) {
        if (tab->GetViewId() == 1) {
            board = true;
            continue;
        }
        // The panel's entry has to go first, since the id it is found by is read from the tab and
        // overwritten just below.
        m_pPopSwitch->RemoveItem(UINT(tab->GetViewId()));
        tab->SetWindowText(QString());
        tab->SetViewId(-1);
        tab->hide();
    }
    std::erase_if(m_used, [](CDocPageBtn *b) { return b->GetViewId() != 1; });
    if (board && m_used.empty()) {
        const auto free = std::find_if(m_pool.begin(), m_pool.end(),
                                       [](CDocPageBtn *b) { return b->GetViewId() == -1; });
        if (free != m_pool.end()) {
            (*free)->SetWindowText(BoardCaption());
            (*free)->SetViewId(1);
            m_used.insert(m_used.begin(), *free);
        }
    }
    // The board takes over as the active view if it has a tab; otherwise none is active.
    if (m_dwActiveID != 1)
        m_dwActiveID = board ? 1 : 0;
    m_pPopSwitch->SetLayoutCount(int(m_used.size()));
    Layout();
}

bool CDlgDocPageTab::HasView(uint32_t viewId) const
{
    return TabOf(viewId) != nullptr;
}

// Searches the used tabs only, so a free tab is not found. It may be called with the lock held, as
// AddItem does.
CDocPageBtn *CDlgDocPageTab::TabOf(uint32_t viewId) const
{
    std::lock_guard lock(m_lock);
    for (CDocPageBtn *tab : m_used) {
        if (tab->GetViewId() == int(viewId))
            return tab;
    }
    return nullptr;
}

// Returns a copy, which the caller can walk after the lock is released.
std::vector<uint32_t> CDlgDocPageTab::UsedViews() const
{
    std::lock_guard lock(m_lock);
    std::vector<uint32_t> views;
    for (CDocPageBtn *tab : m_used)
        views.push_back(uint32_t(tab->GetViewId()));
    return views;
}

int CDlgDocPageTab::FreeTabs() const
{
    return int(std::count_if(m_pool.begin(), m_pool.end(),
                             [](CDocPageBtn *b) { return b->GetViewId() == -1; }));
}

bool CDlgDocPageTab::IsTitleShown() const
{
    return m_pTitle->isVisibleTo(const_cast<CDlgDocPageTab *>(this));
}

// Enables tabs and panel entries without asking whether the user has control.
void CDlgDocPageTab::EnableAll()
{
    for (CDocPageBtn *tab : m_pool)
        tab->EnableWindow(true);
    m_pPopSwitch->EnableAllItems(true);
}

// Follows the control state both ways; without a host, control counts as given.
void CDlgDocPageTab::UpdateEnableByConfState()
{
    const bool control = !m_host || m_host->IsDocControlAllowed();
    for (CDocPageBtn *tab : m_pool)
        tab->EnableWindow(control);
    m_pPopSwitch->EnableAllItems(control);
    Layout();
}

void CDlgDocPageTab::resizeEvent(QResizeEvent *)
{
    Layout();
}

// Places the used tabs from the left and hides those that do not fit. If Scaled leaves numbers as
// they are, a width of 400 leaves 369 usable: three tabs end at 360, a fourth would end at 480 and
// is hidden, and the button goes to 370.
void CDlgDocPageTab::Layout()
{
    std::lock_guard lock(m_lock);
    const int usable = width() - Scaled(31);
    int x = 0;
    int lastRight = 0;
    bool hidden = false;
    for (CDocPageBtn *tab : m_used) {
        const int w = Scaled(120);
        if (x + w > usable) {
            tab->hide();
            hidden = true;
        } else {
            tab->MoveWindow(x, 0, w, Scaled(30));
            tab->show();
            lastRight = x + w;
        }
        // Advances for a hidden tab too, so once one does not fit, no later one is shown.
        x += w;
    }
    m_pTitle->setVisible(m_used.empty());
    if (hidden) {
        m_pOverflow->MoveWindow(lastRight + Scaled(10), (Scaled(30) - Scaled(21)) / 2, Scaled(21),
                                Scaled(21));
        m_pOverflow->show();
    } else {
        // With every tab on the strip the panel has nothing to offer, so it closes along with its
        // button.
        m_pOverflow->hide();
        m_pPopSwitch->hide();
    }
}
