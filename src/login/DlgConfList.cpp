/*
 * Shows the conferences after log-in and runs the window until one of its endings is reached.
 * SetConfData copies the records, FillConfItems turns them into panel entries on showing, and the
 * search text only narrows which entries the panel displays. Joining runs through the panel, which
 * calls back into the functions SetHandler gives it. Two polling timers started in showEvent watch
 * the call-in dialog and the login controller's flags; a third carries out a forced log-out. The
 * modal result tells the endings apart: IDOK from CancelDlg, IDCANCEL from log-out and from
 * closing.
 */
#include "login/DlgConfList.h"

#include "conference/ConfListStore.h"
#include "conference/CoreMessages.h"
#include "conference/ProcessModules.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/SkinTheme.h"
#include "interfaces/IImManager.h"
#include "interfaces/RecordText.h"
#include "login/DlgConfCallIn.h"
#include "login/DlgConfListChild.h"
#include "login/IJoinConfEntry.h"
#include "login/ILoginController.h"
#include "login/InviteFlow.h"
#include "login/LoginTexts.h"
#include "foundation/OwnLogo.h"
#include "ui/TrayMenu.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/BCMenu.h"
#include "ui/DlgPopMsg.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "ui/TransparentStatic.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

constexpr TrayMenu::Texts kTrayTexts{kTextTrayOpen, kTextExitCaption};

// Unscaled units. The header picture covers 0 to 87, a light strip 87 to 117, and the panel gets
// the remaining 521 - 117 = 404.
constexpr int kWidth = 768;
constexpr int kHeight = 521;
constexpr int kPanelTop = 117;
constexpr int kHeaderHeight = 87;
constexpr COLORREF kWhite = RGB(255, 255, 255);

QRect ScaledRect(int x, int y, int w, int h)
{
    return QRect(Scaled(x), Scaled(y), Scaled(w), Scaled(h));
}

} // namespace

CDlgConfList::CDlgConfList(QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_pPanel(new CDlgConfListChild(this))
    , m_pLogo(new CStaticImage(this, IdLogo))
    , m_pTitle(new CTransparentStatic(this, IdTitle))
    , m_pMinimize(new CQvPngButton(this, IdMinimize))
    , m_pHide(new CQvPngButton(this, IdHide))
    , m_pUserPicture(new CStaticImage(this, IdUserPicture))
    , m_pUserText(new CTransparentStatic(this, IdUserText))
    , m_pLogout(new CQvPngButton(this, IdLogout))
    , m_pSearch(new CEditXP(this, IdSearch))
    , m_pNoConfText(new CTransparentStatic(this, IdNoConfText))
    , m_pNoConfPicture(new CStaticImage(this, IdNoConfPicture))
{
    setObjectName(QStringLiteral("ConferenceList"));
    setWindowFlag(Qt::Window);
    // The log-out waits for a 50 ms timer, so this message handler returns before the window is
    // taken down. TimerCheckRollback polls the flag set here and leads to the same TimerRollback.
    OnMessage(WM_REPEAT_LOGIN, [this](const Message &) {
        QV_LOG_WARN("the account logged in elsewhere");
        if (g_pLoginController)
            g_pLoginController->SetRepeatLogin(1);
        SetTimer(TimerRollback, 50);
        return LRESULT(0);
    });
    // A message with another lParam is answered with 1 as well, but leaves the window as it is.
    OnMessage(WM_RESTORE_WINDOW, [this](const Message &m) {
        if (m.lParam == 513 || m.lParam == 515 || m.lParam == 516)
            Restore();
        return LRESULT(1);
    });
    // AddTrayIcon makes an icon only when there is none, so with an icon present a state change
    // just renews its tool tip.
    OnMessage(WM_IM_STATE, [this](const Message &m) {
        AddTrayIcon(m.wParam == 1);
        return LRESULT(1);
    });
    m_pHide->setObjectName(QStringLiteral("ConfListHide"));
    m_pMinimize->setObjectName(QStringLiteral("ConfListMinimize"));
    m_pLogout->setObjectName(QStringLiteral("ConfListLogout"));
    m_pSearch->setObjectName(QStringLiteral("ConfListSearch"));
    m_pLogo->setObjectName(QStringLiteral("Logo"));
    connect(m_pLogout, &QAbstractButton::clicked, this, [this] { OnBnClickedBtnExit(); });
    connect(m_pHide, &QAbstractButton::clicked, this, [this] { OnHideToTray(); });
    connect(m_pMinimize, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(m_pSearch, &QLineEdit::textChanged, this, [this] { OnSearchChanged(); });
}

CDlgConfList::~CDlgConfList()
{
    RemoveTrayIcon();
}

// Without a handler the three conference functions stay empty, and the panel tests each one before
// calling it. The lambdas keep the bare pointer, so the handler must live until it is replaced by
// another call or the panel is gone.
void CDlgConfList::SetHandler(IJoinConfEntry *handler)
{
    m_pHandler = handler;
    CDlgConfListChild::Handler panel;
    if (handler) {
        panel.findConf = [handler](uint32_t id) { return handler->FindConfById(id); };
        panel.enterRoom = [handler] { return handler->EnterConfRoom(); };
        panel.enterRoomDirect = [handler](uint32_t id) { return handler->EnterConfRoomDirect(id); };
    }
    // The icon goes before the room is entered; the next showEvent makes it again.
    panel.beforeEnter = [this] { RemoveTrayIcon(); };
    panel.showMessage = [this](const QString &text) {
        CDlgPopMsg box(GetLangString(kTextAppTitle), text, 0, 0, this, true);
        box.DoModal();
    };
    m_pPanel->SetHandler(std::move(panel));
}

QString CDlgConfList::ConfName(const ST_CONF_ITEM &item)
{
    return ConfItemName(item);
}

// The panel is not touched here: new records become visible only with the next FillConfItems,
// which showEvent also calls.
void CDlgConfList::SetConfData(const std::vector<ST_CONF_ITEM> &items, int count,
                               const QString &userName)
{
    m_strUserName = userName;
    // Takes the smaller of the two sizes, with a negative count read as 0: five records with a
    // count of 8 give 5, with a count of -1 none.
    const std::size_t n = std::min<std::size_t>(items.size(), std::size_t(std::max(count, 0)));
    m_items.assign(items.begin(), items.begin() + std::ptrdiff_t(n));
    m_pUserText->SetWindowText(m_strUserName);
    m_pUserText->update();
}

void CDlgConfList::OnInitDialog()
{
    setWindowTitle(GetLangString(kTextAppTitle));
    setFixedSize(Scaled(kWidth), Scaled(kHeight));
    CenterWindow(*this);

    CConfigManger &config = CConfigManger::Instance();
    m_pLogo->SetImage(
        COwnLogo::Choose(COwnLogo::Current(), QStringLiteral("logo2.png"), 222, m_ownLogo));
    m_pLogo->SetBackColor(RGB(51, 133, 237));
    m_pTitle->SetAlignLeft();
    m_pTitle->SetTextColor(kWhite);
    m_pMinimize->LoadImages(172, 170, 170);
    m_pHide->LoadImages(162, 160, 160);
    m_pHide->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    for (CQvPngButton *button : {m_pMinimize, m_pHide, m_pLogout})
        button->setFocusPolicy(Qt::NoFocus);
    m_pUserPicture->SetImage(config.LoadPNG(218));
    m_pUserText->SetAlignLeft();
    // A COLORREF holds red in its lowest byte, so 0xFF0000 is blue. In the same way 0xED8533 below
    // is RGB(51, 133, 237), the colour behind the logo.
    m_pUserText->SetTextColor(0xFF0000);
    m_pUserText->ChangeFontSize(2);
    m_pUserText->SetWindowText(m_strUserName);
    m_pLogout->SetShowText(true);
    m_pLogout->SetTextColors(0x8D8D8D, 0xED8533, 0xED8533, 0x8D8D8D);
    m_pLogout->SetExpandOnMove(false);
    m_pSearch->SetBorderColor(kWhite);
    m_pNoConfText->SetAlignCenter();
    m_pNoConfText->SetTextColor(0x999999);
    m_pNoConfText->ChangeFontSize(20);
    UpdateTexts();
    m_pNoConfPicture->SetImage(config.LoadPNG(224));
    // Run again with the stored pointer so that beforeEnter and showMessage reach the panel even
    // when no handler was set beforehand.
    SetHandler(m_pHandler);
    // Made once and kept hidden. Until this has run, ShowRemovedTip returns without showing
    // anything.
    m_pRemovedTip = std::make_unique<CDlgUserlistMsg>(this);
    m_pRemovedTip->SetImageId(1108);
    m_pRemovedTip->Create();
    m_pRemovedTip->hide();
    LayoutControls();
}

void CDlgConfList::UpdateTexts()
{
    setWindowTitle(GetLangString(kTextAppTitle));
    m_pTitle->SetWindowText(GetLangString(kTextConfListTitle) + g_AppInfo.strClientVersion);
    m_pLogout->SetWindowText(GetLangString(kTextLogout));
    m_pSearch->SetCueText(GetLangString(kTextSearchCue));
    m_pNoConfText->SetWindowText(GetLangString(kTextNoConference));
    // GetTrayMenu makes the menu on first use with the same texts, so only a menu that already
    // exists needs filling again.
    if (m_pTrayMenu)
        TrayMenu::Fill(*m_pTrayMenu, kTrayTexts);
}

void CDlgConfList::changeEvent(QEvent *event)
{
    // Making the entries again also empties the search box and puts the list back to its top,
    // because FillConfItems does both.
    if (event->type() == QEvent::LanguageChange) {
        UpdateTexts();
        // The entries carry texts of their own: they are made again.
        if (!m_items.empty())
            FillConfItems();
        LayoutControls();
    }
    CDlgCommon::changeEvent(event);
}

const QImage *CDlgConfList::LogoImage() const
{
    return m_pLogo->GetImage();
}

// The language text is itself the printf format and must have places for two ints, minutes first:
// 150 seconds give 150 / 60 = 2 and 150 % 60 = 30. QString::asprintf reads its format as UTF-8,
// hence the conversion.
QString CDlgConfList::RemovedNoticeText(int seconds)
{
    return QString::asprintf(GetLangString(kTextRemovedNotice).toUtf8().constData(),
                             seconds / 60, seconds % 60);
}

void CDlgConfList::ShowRemovedTip()
{
    if (!m_pRemovedTip)
        return;
    const QString text = RemovedNoticeText(int(CInviteFlow::kRemovalWaitSeconds));
    m_pRemovedTip->SetText(text);
    const QFontMetrics metrics(g_fontDefault);
    const int tipWidth = metrics.horizontalAdvance(text) + Scaled(10);
    const int tipHeight = metrics.height() + Scaled(10);
    // The corner is that of a centred box of 100 by 30. In a window 768 wide it lies at (768 -
    // 100) / 2 = 334, and a longer text extends the tip to the right from there.
    const QPoint corner = mapToGlobal(QPoint((width() - 100) / 2, (height() - 30) / 2));
    m_pRemovedTip->MoveWindow(corner.x(), corner.y(), tipWidth, tipHeight);
    m_pRemovedTip->ShowTip(1);
    m_pRemovedTip->raise();
}


void CDlgConfList::LayoutControls()
{
    // Brings the width back to unscaled units, since ScaledRect scales every number it is given.
    // With w = 768 the minimise button starts at 708, the hide button at 736 and the search box at
    // 550.
    const int w = int(width() / g_fExchangePW);
    m_pLogo->setGeometry(ScaledRect(12, 7, 20, 18));
    m_pTitle->setGeometry(ScaledRect(39, 8, 276, 17));
    m_pMinimize->MoveWindow(ScaledRect(w - 60, 6, 20, 20));
    m_pHide->MoveWindow(ScaledRect(w - 32, 6, 20, 20));
    m_pUserPicture->setGeometry(ScaledRect(35, 52, 49, 49));
    m_pUserText->setGeometry(ScaledRect(92, 56, 180, 23));
    m_pLogout->MoveWindow(ScaledRect(85, 74, 80, 31));
    m_pSearch->setGeometry(ScaledRect(w - 218, 64, 200, 26));
    // The panel is set in real pixels: width() and height() are scaled already, so only the top
    // offset goes through Scaled.
    m_pPanel->setGeometry(0, Scaled(kPanelTop), width(), height() - Scaled(kPanelTop));
    m_pNoConfPicture->setGeometry(ScaledRect(w / 2 - 50, 200, 100, 100));
    m_pNoConfText->setGeometry(ScaledRect(0, 320, w, 60));
}

// Goes by the records, not by the search result: a search without a match leaves the panel visible
// but empty, and the no-conference text stays hidden.
void CDlgConfList::ShowPanelOrEmpty()
{
    const bool any = !m_items.empty();
    m_pPanel->setVisible(any);
    m_pNoConfText->setVisible(!any);
    m_pNoConfPicture->setVisible(!any);
}

void CDlgConfList::FillConfItems()
{
    m_pPanel->RemoveAll();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const ST_CONF_ITEM &item = m_items[i];
        // The position in m_items becomes the entry's index. JoinConference relies on the two
        // being equal, so records must not be skipped or reordered here.
        m_pPanel->AddEntry(int(i), item.confId, item.onlineCount, item.joinable, ConfName(item));
    }
    // With its signals on, clear() would run OnSearchChanged and lay the panel out once more, just
    // before LayoutAll does it anyway.
    m_pSearch->blockSignals(true);
    m_pSearch->clear();
    m_pSearch->blockSignals(false);
    m_pPanel->LayoutAll();
    ShowPanelOrEmpty();
}

// Qt sends this at each showing, not just the first, so a window that was hidden comes back with
// its entries rebuilt, the search emptied and both polls running again.
void CDlgConfList::showEvent(QShowEvent *event)
{
    CDlgCommon::showEvent(event);
    FillConfItems();
    m_pPanel->setFocus();
    AddTrayIcon(m_pHandler && m_pHandler->GetLoginIm() == 2);
    SetTimer(TimerCheckRollback, 100);
    SetTimer(TimerCheckKill, 1000);
    // An invitation pop-up without an owner of its own rides on this window.
    if (g_pDlgCallIn && !g_pDlgCallIn->isEnabled())
        g_pDlgCallIn->setEnabled(true);
}

void CDlgConfList::resizeEvent(QResizeEvent *event)
{
    CDlgCommon::resizeEvent(event);
    LayoutControls();
}

void CDlgConfList::PaintBackground(QPainter &painter)
{
    // A skin colour of 0 counts as not set and gives white, so pure black cannot be had as list
    // background.
    const COLORREF back = g_SkinColors.clrListBk ? g_SkinColors.clrListBk : kWhite;
    painter.fillRect(rect(), ColorFromRef(back));
    CConfigManger &config = CConfigManger::Instance();
    const QRect header(0, 0, width(), Scaled(kHeaderHeight));
    if (const QImage *image = config.LoadPNG(206))
        painter.drawImage(header, *image);
    else
        painter.fillRect(header, ColorFromRef(RGB(51, 133, 237)));
    // QRect::bottom() is the last row inside the rectangle, 86 for a header 87 high, so the strip
    // begins one further down and ends where the panel starts.
    painter.fillRect(QRect(0, header.bottom() + 1, width(), Scaled(kPanelTop - kHeaderHeight)),
                     ColorFromRef(RGB(245, 247, 250)));
    if (const QImage *image = config.LoadPNG(226))
        painter.drawImage(QRect(width() - Scaled(136), Scaled(52), Scaled(126), Scaled(48)), *image);
}

void CDlgConfList::OnSearchChanged()
{
    const QString text = m_pSearch->text();
    if (text.isEmpty())
        m_pPanel->LayoutAll();
    else
        m_pPanel->Filter(text);
}

// Builds the command id that belongs to the entry: index 2 gives 7 * 2 + 6 = 20, and the panel
// gets back to the entry by 20 / 7 = 2. With duplicate ids the first record wins; an id not in the
// list gives -1.
int CDlgConfList::JoinConference(uint32_t confId)
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].confId == confId)
            return m_pPanel->OnEntryCommand(7 * int(i) + 6);
    }
    return -1;
}

// Both polls stop before the dialog ends, so neither can start a log-out or show the tip while the
// window is closing.
void CDlgConfList::CancelDlg()
{
    QV_LOG_DEBUG("CDlgConfList::CancelDlg return OnOK");
    KillTimer(TimerCheckRollback);
    KillTimer(TimerCheckKill);
    RemoveTrayIcon();
    EndDialog(IDOK);
}

// Reached from the log-out button, from the confirmed exit of the tray menu and from
// TimerRollback. The global pointers are tested because any of these can come when the objects do
// not exist.
void CDlgConfList::OnBnClickedBtnExit()
{
    KillTimer(TimerCheckRollback);
    KillTimer(TimerCheckKill);
    RemoveTrayIcon();
    if (g_pImManager)
        g_pImManager->Logout();
    if (g_pDlgCallIn) {
        g_pDlgCallIn->ClearAll();
        g_pDlgCallIn->hide();
    }
    EndDialog(IDCANCEL);
}

void CDlgConfList::OnHideToTray()
{
    if (g_pDlgCallIn)
        g_pDlgCallIn->StopRing();
    // Without a tray to bring it back from, the window is only minimised.
    if (m_tray)
        HideToTray();
    else
        showMinimized();
}

void CDlgConfList::Restore()
{
    ShowFromTray();
}

void CDlgConfList::AddTrayIcon(bool online)
{
    // Where the system has no tray m_tray stays null, which is what makes OnHideToTray minimise
    // the window instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>(windowIcon());
        // QSystemTrayIcon does not take ownership of its menu. m_pTrayMenu keeps it, so it
        // survives RemoveTrayIcon and serves the next icon.
        m_tray->setContextMenu(GetTrayMenu());
        connect(m_tray.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger
                        || reason == QSystemTrayIcon::DoubleClick)
                        Restore();
                });
        m_tray->show();
    }
    m_tray->setToolTip(GetLangString(online ? kTextTrayOnline : kTextTrayOffline));
}

BCMenu *CDlgConfList::GetTrayMenu()
{
    if (!m_pTrayMenu) {
        m_pTrayMenu = TrayMenu::Create(this, kTrayTexts, [this](UINT id) {
            if (id == TrayMenu::IdOpen) {
                Restore();
                return;
            }
            // Every id other than IdOpen lands here, so an entry added to the menu would ask the
            // exit question unless it gets a branch of its own.
            CDlgPopMsg box(GetLangString(kTextExitCaption), GetLangString(kTextExitQuestion), 0,
                           1, this, true);
            if (box.DoModal() == IDOK)
                OnBnClickedBtnExit();
        });
    }
    return m_pTrayMenu.get();
}

// May be called repeatedly: resetting an empty pointer does nothing, so each ending and the
// destructor call it without asking.
void CDlgConfList::RemoveTrayIcon()
{
    m_tray.reset();
}

void CDlgConfList::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerCheckRollback:
        // This poll goes on running, so IsPendingJoin has to turn false for the invitation to be
        // accepted just once.
        if (g_pDlgCallIn && g_pDlgCallIn->IsPendingJoin()) {
            g_pDlgCallIn->hide();
            g_pDlgCallIn->AcceptInvite();
        }
        if (g_pLoginController && g_pLoginController->GetRepeatLogin()) {
            QV_LOG_DEBUG("TIMER_CHECK_ROLLBACK && m_bRepeatLogin:true");
            // Stopped first, because the flag stays set and each further tick would start
            // TimerRollback anew.
            KillTimer(TimerCheckRollback);
            SetTimer(TimerRollback, 50);
        }
        break;
    case TimerCheckKill:
        // Works once per showing: the timer stops itself and the mark is cleared after the tip,
        // until showEvent starts the poll again.
        if (g_pLoginController && g_pLoginController->GetKillMark()) {
            KillTimer(TimerCheckKill);
            QV_LOG_DEBUG("TIMER_CHECK_KILL && m_bkill:true");
            ShowRemovedTip();
            g_pLoginController->SetKillMark(0);
        }
        break;
    case TimerRollback:
        QV_LOG_DEBUG("TIMER_ROLLBAK && OnBnClickedBtnExit");
        // Timers repeat, and OnBnClickedBtnExit stops only the two polls, so this one has to be
        // stopped here or the log-out would run again.
        KillTimer(TimerRollback);
        OnBnClickedBtnExit();
        break;
    default:
        break;
    }
}

void CDlgConfList::closeEvent(QCloseEvent *event)
{
    QV_LOG_DEBUG("CDlgConfList::OnClose 消息");
    // Ignoring the event keeps Qt from closing the window itself. EndDialog does it instead, after
    // the handler's Shutdown, so that the modal caller receives IDCANCEL.
    event->ignore();
    m_nClosing = 1;
    RemoveTrayIcon();
    if (m_pHandler)
        m_pHandler->Shutdown();
    EndDialog(IDCANCEL);
}
