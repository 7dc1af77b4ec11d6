/*
 * Runs the web portal's window: a conference list that is always there, an address book and a
 * booking page made on first use, and a tray icon. Tab clicks and tray menu choices meet in
 * OnCommand. Each real show arms two timers that poll flags on the host, one for a repeated log-in
 * and one for a forced removal; the first leads through a short timer to OnClose, which stops the
 * refresher and ends the dialog. SetConfSource should come before the window is shown, since the
 * pages work on that host.
 */
#include "web/DlgWebMain.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/DlgPopMsg.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "ui/TransparentStatic.h"
#include "ui/BCMenu.h"
#include "ui/TrayMenu.h"
#include "ui/ControlNotify.h"
#include "web/DlgWebAddressBook.h"
#include "web/DlgWebConfList.h"
#include "web/IWebPortalHost.h"
#include "foundation/OwnLogo.h"
#include "foundation/SameProgramProcesses.h"
#include "web/DlgWebBookPage.h"
#include "web/WebListRefresher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <algorithm>

namespace {

// The tray menu's "open the main panel" and "exit".
constexpr TrayMenu::Texts kTrayTexts{5018, 1036};

constexpr UINT WM_REPEAT_LOGIN_MSG = WM_USER + 3003;
constexpr UINT WM_IM_STATE_MSG = WM_USER + 264;
constexpr UINT WM_PORTAL_QUERY = WM_USER + 1000;

} // namespace

// The child controls and message handlers are made here, so SetConfSource can reach m_list before
// the dialog is initialised. Layout, texts and the tray icon wait for OnInitDialog; until then
// m_tray and m_trayMenu are null and have to be checked.
CDlgWebMain::CDlgWebMain(QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_logo(new CStaticImage(this, IdLogo))
    , m_title(new CTransparentStatic(this, IdTitle))
    , m_minimise(new CQvPngButton(this, IdMinimise))
    , m_close(new CQvPngButton(this, IdClose))
    , m_tabs{new CQvPngButton(this, IdTabConfs), new CQvPngButton(this, IdTabContacts),
             new CQvPngButton(this, IdTabThird)}
    , m_list(new CDlgWebConfList(this))
{
    setObjectName(QStringLiteral("MeetingsWindow"));
    // The default question is a modal box over this window; OnExit goes on only when it returns
    // IDOK.
    m_ask = [this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 1, this, true);
        return box.DoModal();
    };
    m_list->SetTraySink([this](bool shown) { ShowTray(shown); });
    OnMessage(WM_CLOSE, [this](const Message &) {
        OnClose();
        return LRESULT(0);
    });
    OnMessage(WM_PORTAL_QUERY, [](const Message &) { return LRESULT(1); });
    OnMessage(WM_REPEAT_LOGIN_MSG, [this](const Message &) {
        QV_LOG_INFO("收到重复登录消息CDlgWebMain::OnRepeatLogin");
        if (m_host)
            m_host->SetRepeatLogin(1);
        // The window is closed from the timer 50 ms later, so this handler returns before OnClose
        // ends the dialog.
        SetTimer(TIMER_ROLLBACK, 50);
        return LRESULT(0);
    });
    OnMessage(WM_IM_STATE_MSG, [this](const Message &m) {
        // wParam is the new state; an lParam of 1 also brings the tray icon up.
        SetImState(int(m.wParam), m.lParam == 1);
        return LRESULT(0);
    });
    OnMessage(WM_TRAY_NOTIFY, [this](const Message &) {
        OpenMainPanel();
        return LRESULT(0);
    });
}

CDlgWebMain::~CDlgWebMain()
{
    QV_LOG_DEBUG("CDlgWebMain析构");
}

void CDlgWebMain::SetConfSource(IWebPortalHost *host)
{
    // The address book and the booking page get m_host when they are first opened and keep that
    // one, so the host has to be set before then.
    m_host = host;
    m_list->SetHandler(host);
}

CQvPngButton *CDlgWebMain::Tab(int id) const
{
    for (CQvPngButton *tab : m_tabs) {
        if (GetDlgCtrlID(tab) == id)
            return tab;
    }
    return nullptr;
}

void CDlgWebMain::OnInitDialog()
{
    setFixedSize(Scaled(760), Scaled(500));
    CenterWindow(*this);
    m_bDrag = true;
    CConfigManger &config = CConfigManger::Instance();
    // A branded installation's own logo, as the conference list shows it.
    m_logo->SetImage(
        COwnLogo::Choose(COwnLogo::Current(), QStringLiteral("logo2.png"), 262, m_ownLogo));
    m_logo->SetBackColor(RGB(51, 51, 51));
    m_logo->setObjectName(QStringLiteral("Logo"));
    m_logo->setGeometry(Scaled(12), Scaled(7), Scaled(20), Scaled(18));
    m_title->SetAlignLeft();
    m_title->m_nVAlign = 1;
    m_title->SetTextColor(0xFFFFFF);
    m_title->setGeometry(Scaled(39), Scaled(3), Scaled(276), Scaled(26));
    for (CQvPngButton *button : {m_minimise, m_close}) {
        button->SetExpandOnMove(false);
        button->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    }
    m_close->SetImages(config.LoadPNG(162), config.LoadPNG(160));
    m_close->MoveWindow(Scaled(740), Scaled(7), Scaled(16), Scaled(16));
    // The dash set below is this button's whole face: it gets no images, so the close glyph
    // assigned in the loop has to be taken away again.
    m_minimise->m_nFallbackGlyph = CQvPngButton::GlyphNone;
    m_minimise->SetShowText(true);
    m_minimise->SetWindowText(QStringLiteral("–"));
    m_minimise->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    m_minimise->MoveWindow(Scaled(708), Scaled(7), Scaled(16), Scaled(16));
    QObject::connect(m_close, &QAbstractButton::clicked, this, [this] { OnClose(); });
    QObject::connect(m_minimise, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    // The first two tabs sit together at the top; the third stands apart near the bottom, ending
    // at 432 + 42 = 474 of the 500 units.
    const int tabY[] = {52, 126, 432};
    for (int i = 0; i < 3; ++i) {
        CQvPngButton *tab = m_tabs[i];
        tab->SetExpandOnMove(false);
        tab->SetShowText(true);
        tab->SetTextColors(0xBBBBBB, 0xFFFFFF, 0xFFFFFF, 0x777777);
        tab->m_clrBackground = RGB(64, 64, 70);
        tab->MoveWindow(Scaled(1), Scaled(tabY[i]), Scaled(58), Scaled(42));
        const int id = GetDlgCtrlID(tab);
        QObject::connect(tab, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
    // Gives the conference tab the look it gets in OnCommand, but without the list fetch that
    // OnCommand(IdTabConfs) signals.
    m_tabs[0]->SetCheck(1);
    m_tabs[0]->m_clrBackground = RGB(90, 90, 98);
    // Fills what the title strip (32 high) and the tab strip (60 wide) leave free: 60 + 700 = 760
    // and 32 + 468 = 500.
    m_list->setGeometry(Scaled(60), Scaled(32), Scaled(700), Scaled(468));
    m_list->show();

    // The menu has to exist before UpdateTexts, which fills it only when it is set.
    m_trayMenu = TrayMenu::Create(this, kTrayTexts, [this](UINT id) { OnCommand(id); });
    UpdateTexts();
    m_tray = std::make_unique<QSystemTrayIcon>(windowIcon());
    m_tray->setContextMenu(m_trayMenu.get());
    // Only a click or double click opens the panel; the right click belongs to the context menu
    // set above.
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger
                             || reason == QSystemTrayIcon::DoubleClick)
                             PostMessage(WM_TRAY_NOTIFY);
                     });
}

void CDlgWebMain::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not start a reload.
    CDlgCommon::showEvent(event);
    // Each time the portal runs again (after a room or a new log-in) its list is loaded anew,
    // its tray icon comes back and its watch timers run.
    if (event->spontaneous())
        return;
    // Only a mark: the first tick of TIMER_CHECK_ROLLBACK, about 100 ms later, posts the reload to
    // the list page.
    m_reloadPending = true;
    // The host's state 2 corresponds to state 1 here, and SetImState writes it back as 2. The
    // second argument shows the tray icon.
    SetImState(m_host && m_host->GetImState() == 2 ? 1 : 0, true);
    SetTimer(TIMER_CHECK_ROLLBACK, 100);
    SetTimer(TIMER_CHECK_KILL, 1000);
}

void CDlgWebMain::SetImState(int state, bool add)
{
    // Only state 1 is written to the host; other values change just the tip.
    if (state == 1 && m_host)
        m_host->SetImState(2);
    m_trayTip = GetLangString(state == 1 ? 5021 : 5024);
    if (m_tray) {
        m_tray->setToolTip(m_trayTip);
        if (add)
            ShowTray(true);
    }
}

void CDlgWebMain::ShowTray(bool shown)
{
    // Keeps what was asked for, even when there is no system tray, so IsTrayShown does not prove
    // that an icon is visible.
    m_trayShown = shown;
    if (m_tray && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->setVisible(shown);
}

void CDlgWebMain::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_CHECK_ROLLBACK:
        if (m_reloadPending) {
            // Cleared before posting, so each show causes one reload and not one per tick.
            m_reloadPending = false;
            m_list->PostMessage(CDlgWebConfList::WM_LIST_CHANGED);
        }
        if (m_host && m_host->GetRepeatLogin()) {
            QV_LOG_INFO("web TIMER_CHECK_ROLLBACK && m_bRepeatLogin:true");
            // The watch has done its work; left running, it would find the mark again on each tick
            // and set the closing timer anew.
            KillTimer(TIMER_CHECK_ROLLBACK);
            SetTimer(TIMER_ROLLBACK, 50);
        }
        break;
    case TIMER_ROLLBACK:
        QV_LOG_INFO("web TIMER_ROLLBACK && OnClose");
        KillTimer(TIMER_ROLLBACK);
        OnClose();
        break;
    case TIMER_CHECK_KILL:
        if (m_host && m_host->GetKillMark()) {
            // The watch stops after one notice and starts again with the next showEvent.
            KillTimer(TIMER_CHECK_KILL);
            QV_LOG_INFO("web TIMER_CHECK_KILL && m_bkill:true");
            if (!m_tip) {
                m_tip = std::make_unique<CDlgUserlistMsg>(this);
                m_tip->SetImageId(1108);
                m_tip->Create();
            }
            // The notice says how long he stays out (the conference list's words).
            constexpr int kRemovedMinutes = 5;
            // The translated text is itself the printf format, so it may hold at most two int
            // conversions, which receive 5 and then 0.
            const QString text =
                QString::asprintf(GetLangString(3511).toUtf8().constData(), kRemovedMinutes, 0);
            m_tip->SetText(text);
            const QPoint at = mapToGlobal(QPoint(Scaled(60), height() - Scaled(60)));
            // At least 300 units wide; a longer text widens the notice to its own width plus 60.
            const int w = std::max(Scaled(300), fontMetrics().horizontalAdvance(text) + Scaled(60));
            m_tip->MoveWindow(at.x(), at.y(), w, Scaled(36));
            m_tip->ShowTip(0);
            // Clearing the mark keeps the next show from giving the same notice again.
            m_host->SetKillMark(0);
        }
        break;
    default:
        break;
    }
}

void CDlgWebMain::OnCommand(int id)
{
    switch (id) {
    case IdTabConfs:
        if (m_host)
            m_host->WebLists().SignalConfList();
        for (CQvPngButton *tab : m_tabs) {
            tab->SetCheck(tab == m_tabs[0] ? 1 : 0);
            tab->m_clrBackground = tab == m_tabs[0] ? RGB(90, 90, 98) : RGB(64, 64, 70);
            tab->update();
        }
        m_list->show();
        if (m_addressBook)
            m_addressBook->hide();
        break;
    case IdTabContacts:
        // The tab lights up before the check below, so it can be lit while the conference list is
        // still on view.
        for (CQvPngButton *tab : m_tabs) {
            const bool on = GetDlgCtrlID(tab) == id;
            tab->SetCheck(on ? 1 : 0);
            tab->m_clrBackground = on ? RGB(90, 90, 98) : RGB(64, 64, 70);
            tab->update();
        }
        // Until the address book has been fetched once the tab only shows its state.
        if (!m_host || !m_host->WebLists().IsAddrBookIdle())
            break;
        m_list->hide();
        if (!m_addressBook) {
            m_addressBook = std::make_unique<CDlgWebAddressBook>(m_host, this);
            // One pixel further left and one wider than the list page, so the right edges of both
            // agree.
            m_addressBook->setGeometry(Scaled(60) - 1, Scaled(32), Scaled(700) + 1, Scaled(468));
            m_host->WebLists().SetAddrBookPage(m_addressBook->GetSafeHwnd());
        }
        m_addressBook->show();
        m_addressBook->raise();
        m_addressBook->ShowPage();
        break;
    // The checks run before any tab changes, so a refusal leaves the former tab lit. MayBook
    // stands last because it tells the user why booking is refused, which should not happen while
    // the address book is still being fetched.
    case IdTabThird:
        // The booking tab: the booking form over the whole window, once the address book
        // (its participants) has been fetched and this account may book.
        if (!m_host || !m_host->WebLists().IsAddrBookIdle() || !m_list->MayBook())
            break;
        for (CQvPngButton *tab : m_tabs) {
            const bool on = GetDlgCtrlID(tab) == id;
            tab->SetCheck(on ? 1 : 0);
            tab->m_clrBackground = on ? RGB(90, 90, 98) : RGB(64, 64, 70);
            tab->update();
        }
        if (!m_bookPage) {
            m_bookPage = std::make_unique<CDlgWebBookPage>(m_list, m_host, this);
            // Leaving the page shows the conference list again.
            m_bookPage->SetClosedSink([this] { OnCommand(IdTabConfs); });
        }
        // frameGeometry is in screen coordinates and includes the window frame.
        m_bookPage->ShowOver(frameGeometry());
        break;
    case IdOpenPanel:
        OpenMainPanel();
        break;
    case IdExit:
        OnExit();
        break;
    default:
        break;
    }
}

void CDlgWebMain::OpenMainPanel()
{
    QV_LOG_DEBUG("收到CDlgWebMain::OnOpenMainPanel");
    // Asks for fresh conference and address book data before the window comes up.
    if (m_host) {
        m_host->WebLists().SignalConfList();
        m_host->WebLists().SignalAddrBook();
    }
    // show() alone would leave a minimised window minimised. On a hidden window it leads to
    // showEvent, with its reload and timers.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void CDlgWebMain::UpdateTexts()
{
    setWindowTitle(GetLangString(1));
    m_title->SetWindowText(GetLangString(1));
    // Same order as m_tabs: conferences, contacts, third tab.
    const unsigned tabText[] = {2251, 5312, 5315};
    for (int i = 0; i < 3; ++i) {
        m_tabs[i]->SetTipText(GetLangString(tabText[i]));
        m_tabs[i]->SetWindowText(GetLangString(tabText[i]));
    }
    if (m_trayMenu)
        TrayMenu::Fill(*m_trayMenu, kTrayTexts);
    if (m_bookPage)
        m_bookPage->UpdateTexts();
}

void CDlgWebMain::changeEvent(QEvent *event)
{
    // Without a tray menu OnInitDialog has not come that far yet, and it calls UpdateTexts itself.
    // The title change made there arrives as another event type, so this does not call itself
    // again.
    if (event->type() == QEvent::LanguageChange && m_trayMenu)
        UpdateTexts();
    CDlgCommon::changeEvent(event);
}

int CDlgWebMain::JoinConference(uint32_t confId)
{
    // Only the id is known here, so the kind is passed as 0; the result is OpenConference's.
    return m_list->OpenConference(confId, 0);
}

void CDlgWebMain::OnClose()
{
    QV_LOG_INFO("退出web会议室列表，CDlgWebMain::OnClose");
    // The timers go first, so that no tick posts a reload or starts another rollback during the
    // shutdown. The window is hidden before the refresher is stopped, so it is off the screen
    // however long Stop takes, and EndDialog comes last because it releases the modal loop.
    KillTimer(TIMER_CHECK_ROLLBACK);
    KillTimer(TIMER_ROLLBACK);
    KillTimer(TIMER_CHECK_KILL);
    ShowTray(false);
    if (m_host) {
        m_host->LeaveIm();
        m_host->DropInvitations();
    }
    hide();
    if (m_host) {
        QV_LOG_DEBUG("退出web刷新线程 1");
        m_host->WebLists().Stop();
        QV_LOG_DEBUG("退出web刷新线程 2");
    }
    EndDialog(IDCANCEL);
}

void CDlgWebMain::OnExit()
{
    // Without a question function the answer counts as no. Unlike OnClose, a yes ends the program
    // instead of returning to the log-in window.
    if (!m_ask || m_ask(GetLangString(5000), GetLangString(5003)) != IDOK)
        return;
    QV_LOG_INFO("CDlgWebMain::OnExit退出进程");
    // Taken away by hand, because Windows can leave the icon of an ended process in the tray.
    ShowTray(false);
    SameProgramProcesses::EndOthers();
    if (m_host)
        m_host->ExitProgram();
}

void CDlgWebMain::PaintBackground(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    // The rectangles start one pixel outside the window. At scale 1 the title strip covers rows 0
    // to 31, and the tab strip columns 0 to 59 from row 31 down, so the tab colour wins where they
    // overlap.
    painter.fillRect(QRect(-1, -1, width() + 1, Scaled(32) + 1), QColor(51, 51, 51));
    painter.fillRect(QRect(-1, Scaled(32) - 1, Scaled(60) + 1, height() - Scaled(32) + 1),
                     QColor(64, 64, 70));
}

void CDlgWebMain::closeEvent(QCloseEvent *event)
{
    // Qt must not close the window by itself; OnClose hides it and ends the dialog after its own
    // clean-up.
    event->ignore();
    OnClose();
}
