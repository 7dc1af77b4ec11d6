/*
 * Runs the bar at the top of the screen: it lays out and paints seven buttons on one layer and
 * passes their presses to the host, to its two panels or to the drawing board. The host's state
 * bytes steer it: RefreshButtons turns them into captions and enabled states, and the press
 * handlers read them afresh. Visual changes go through Repaint, which puts the drawing off while
 * the bar is hidden. A watch timer polls the host to refresh the badges and to hide the bar when
 * its reason to show has gone. The board is loaded in OnInitDialog and reports back through
 * BoardCallback to OnBoardCommand.
 */
#include "room/DlgFullDockX.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IScreenBoard.h"
#include "interfaces/ModuleLoader.h"
#include "room/DlgPopMore.h"
#include "room/DlgPopShare.h"
#include "room/DlgUserList.h"
#include "room/IFullDockHost.h"
#include "ui/ButtonCheck.h"
#include "ui/CountBadge.h"
#include "ui/ThemeIcons.h"
#include "ui/ToolkitTheme.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

namespace Text {
constexpr unsigned UserPage = 9736;
constexpr unsigned BarTitle = 11427;
constexpr unsigned OtherPage = 9739;
constexpr unsigned LeaveFullScreen = 9742;
constexpr unsigned StopSharing = 9745;
constexpr unsigned LeaveViewing = 9748;
constexpr unsigned LeaveShared = 9751;
constexpr unsigned BoardShown = 9754;
constexpr unsigned BoardHidden = 9757;
constexpr unsigned Mute = 9760;
constexpr unsigned Unmute = 9763;
constexpr unsigned RaiseHand = 871;
constexpr unsigned LowerHand = 874;
constexpr unsigned StopSpeaking = 2359;
constexpr unsigned Share = 8148;
constexpr unsigned More = 2953;
} // namespace Text

// The bar whose board is out: the board's callback carries no context, and there is one board.
QPointer<CDlgFullDockX> g_boardOwner;

// invokeMethod runs the lambda in the bar's thread: at once when the board calls from that thread,
// queued otherwise. The owner is looked up again inside because the bar may have gone while the
// call was waiting.
void BoardCallback(int command)
{
    if (CDlgFullDockX *bar = g_boardOwner.data())
        QMetaObject::invokeMethod(bar, [command] {
            if (CDlgFullDockX *owner = g_boardOwner.data())
                owner->OnBoardCommand(command);
        });
}

// QRect's right and bottom are the last pixels inside, while the board's rectangle ends one past
// them. A button at x 24 with width 88 has right() 111 and is handed over with 112.
BoardRect ToBoardRect(const QRect &r)
{
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QRect ButtonOnScreen(const QWidget *button)
{
    return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
}

} // namespace

CDlgFullDockX::CDlgFullDockX(IFullDockHost *host, QWidget *parent)
    : CQVDialogEx(kTemplateId, parent)
    , m_pHost(host)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::Tool);
    // The room keeps the keyboard (Escape leaves full screen) while the bar shows or is clicked.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_pMoreButton = AddButton(IdMore);
    m_pUserPage = AddButton(IdUserPage);
    m_pBoardButton = AddButton(IdBoard);
    m_pDevice = AddButton(IdDevice);
    m_pOtherPage = AddButton(IdOtherPage);
    m_pExit = AddButton(IdExit);
    m_pStopView = AddButton(IdStopView);
    m_pStopView->hide();
    setObjectName(QStringLiteral("FullScreenBar"));
    m_pMoreButton->setObjectName(QStringLiteral("BarMore"));
    m_pUserPage->setObjectName(QStringLiteral("BarUserPage"));
    m_pBoardButton->setObjectName(QStringLiteral("BarShare"));
    m_pDevice->setObjectName(QStringLiteral("BarDevice"));
    m_pOtherPage->setObjectName(QStringLiteral("BarOtherPage"));
    m_pExit->setObjectName(QStringLiteral("BarExit"));
    m_pStopView->setObjectName(QStringLiteral("BarStopView"));
    m_pShare = std::make_unique<CDlgPopShare>(this);
    // The command sinks capture this; the bar owns both panels through unique_ptr, so the panels
    // and their sinks go when it does.
    m_pShare->SetCommandSink([this](int id) {
        if (m_pHost)
            m_pHost->OnDockShareButton(id);
    });
    m_pMore = std::make_unique<CDlgPopMore>(this);
    m_pMore->SetCommandSink([this](int id) {
        if (m_pHost)
            m_pHost->OnDockMoreButton(id);
    });
    m_pMore->SetMeetingCommandSink([this](UINT id) {
        if (m_pHost)
            m_pHost->OnDockMeetingCommand(id);
    });
}

CDlgFullDockX::~CDlgFullDockX()
{
    KillTimer(kWatchTimer);
    // The board is released here in the body because the library holding its code is a member, and
    // members are destroyed after the body ends.
    if (m_pBoardLibrary) {
        const ModuleExport &entry = ModuleExportFor(ModuleKind::ScreenBoard);
        if (auto release = reinterpret_cast<PFN_ScreenBoard_Release>(
                m_pBoardLibrary->Resolve(entry.destroyName)))
            release(m_pBoard);
    }
    // The registration is cleared if it is still this bar's, so another bar that has created its
    // own board since keeps receiving callbacks.
    if (g_boardOwner == this)
        g_boardOwner = nullptr;
}

CButtonCheck *CDlgFullDockX::AddButton(ControlId id)
{
    auto *button = new CButtonCheck(this, id);
    button->SetSubFlag(1);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(UINT(id)); });
    return button;
}

CButtonCheck *CDlgFullDockX::Button(ControlId id) const
{
    switch (id) {
    case IdStopView: return m_pStopView;
    case IdExit: return m_pExit;
    case IdMore: return m_pMoreButton;
    case IdOtherPage: return m_pOtherPage;
    case IdUserPage: return m_pUserPage;
    case IdDevice: return m_pDevice;
    case IdBoard: return m_pBoardButton;
    }
    return nullptr;
}

BOOL CDlgFullDockX::OnInitDialog()
{
    SetBackgroundImage(436, true);
    CQVDialogEx::OnInitDialog();
    m_pShare->Create();
    m_pShare->ShowWindow(SW_HIDE);
    m_pMore->Create();
    m_pMore->ShowWindow(SW_HIDE);
    // The order matters: LayoutChildControls centres the buttons in height() and sizes them by
    // their captions, so the size and the texts must be in place before it runs.
    setGeometry(0, 0, Scaled(kWidth), Scaled(kHeight));
    UpdateTexts();
    LayoutChildControls();
    SetTimer(kWatchTimer, kWatchMs);
    // The board is made once; a second initialisation keeps the one that exists.
    if (!m_pBoard)
        CreateBoard();
    return TRUE;
}

void CDlgFullDockX::CreateBoard()
{
    m_pBoardLibrary = std::make_unique<ModuleLoader>(ModuleKind::ScreenBoard);
    const ModuleExport &entry = ModuleExportFor(ModuleKind::ScreenBoard);
    auto create = reinterpret_cast<PFN_ScreenBoard_Create>(
        m_pBoardLibrary->Resolve(entry.createName));
    // Without the create function m_pBoard is left unset, and the bar goes on working: OnBoard
    // then opens the share panel even during the user's own sharing.
    if (!create) {
        QV_LOG_WARN("the drawing board is not available: %s",
                    qPrintable(m_pBoardLibrary->ErrorString()));
        return;
    }
    BoardFont font{};
    const QFont def = ToolkitTheme::DefaultFont();
    font.height = -def.pixelSize();
    font.weight = def.bold() ? 700 : 400;
    // The name is cut to 31 UTF-16 units and copied without a terminator; the zeroed BoardFont
    // supplies the one that ends it.
    const QString face = def.family().left(31);
    std::memcpy(font.faceName, face.utf16(), size_t(face.size()) * sizeof(char16_t));
    // Set before the create call, so that a callback made while the board is still being built
    // already finds its bar.
    g_boardOwner = this;
    m_pBoard = create(&BoardCallback, float(g_fExchangePW),
                      CConfigManger::Instance().GetUiValue(), &font);
}

void CDlgFullDockX::UpdateTexts()
{
    // The title a task bar or a window list shows, in the user's language.
    setWindowTitle(GetLangString(Text::BarTitle));
    m_pUserPage->SetWindowText(GetLangString(Text::UserPage));
    m_pOtherPage->SetWindowText(GetLangString(Text::OtherPage));
    m_pBoardButton->SetWindowText(GetLangString(Text::Share));
    m_pMoreButton->SetWindowText(GetLangString(Text::More));
    m_pStopView->SetWindowText(GetLangString(Text::LeaveViewing));
    // Setting the current mode again fetches the device caption in the new language.
    SetDeviceMode(m_nDeviceMode);
    // The captions of another language take other widths.
    if (IsCreated())
        LayoutChildControls();
    RefreshButtons();
    m_pShare->UpdateTexts();
    m_pMore->UpdateTexts();
}

// Cases are tried in order and the first match wins: an active view (1), own sharing (state 1), a
// shown screen in state 2, then plain full screen. With view 1, state 2 and a screen showing, the
// exit button therefore reads as in the view case. Without a host the values are all zero, which
// ends in the last case.
void CDlgFullDockX::RefreshButtons()
{
    const uint8_t state = m_pHost ? m_pHost->DockStateByte() : 0;
    const uint8_t view = m_pHost ? m_pHost->DockViewState() : 0;
    const bool showing = m_pHost && m_pHost->IsScreenViewShowing();
    // Puts back the share caption first, since a board caption may be left from an earlier
    // sharing; the state 1 case below replaces it again.
    m_pBoardButton->SetWindowText(GetLangString(Text::Share));
    if (view == 1 && showing) {
        m_pBoardButton->ShowWindow(false);
        m_pStopView->ShowWindow(true);
        m_pExit->SetWindowText(GetLangString(Text::LeaveViewing));
    } else if (state == 1) {
        m_pBoardButton->ShowWindow(true);
        m_pBoardButton->EnableWindow(true);
        m_pStopView->ShowWindow(false);
        m_pExit->SetWindowText(GetLangString(Text::StopSharing));
        const bool shown = m_pBoard && m_pBoard->IsShown();
        m_pBoardButton->SetWindowText(GetLangString(shown ? Text::BoardShown : Text::BoardHidden));
        m_pBoardButton->SetCheck(shown ? 1 : 0);
    } else if (state == 2 && showing) {
        m_pBoardButton->ShowWindow(true);
        m_pBoardButton->EnableWindow(false);
        m_pStopView->ShowWindow(false);
        m_pExit->SetWindowText(GetLangString(Text::LeaveShared));
    } else {
        m_pExit->SetWindowText(GetLangString(Text::LeaveFullScreen));
        m_pBoardButton->EnableWindow(true);
        m_pBoardButton->ShowWindow(true);
        m_pStopView->ShowWindow(false);
    }
    const bool pagesOff = state == 1 && m_pHost && m_pHost->IsShareSelectionSharing();
    m_pUserPage->EnableWindow(!pagesOff);
    m_pOtherPage->EnableWindow(!pagesOff);
    // Comes last because it overrides the branches above: while a video fills the screen the share
    // button is visible but cannot be pressed.
    if (m_pHost && m_pHost->IsVideoFullShown()) {
        m_pBoardButton->ShowWindow(true);
        m_pBoardButton->EnableWindow(false);
    }
    Repaint();
}

void CDlgFullDockX::SetDeviceMode(int mode)
{
    unsigned text = 0;
    switch (mode) {
    case 0: text = Text::Mute; break;
    case 1: text = Text::Unmute; break;
    case 4: text = Text::RaiseHand; break;
    case 5: text = Text::LowerHand; break;
    case 6: text = Text::StopSpeaking; break;
    default: break;
    }
    // A mode without a text, such as 2 or 3, keeps the previous caption but is still stored.
    // IconOf then uses its default icon and a press on the button does nothing.
    if (text)
        m_pDevice->SetWindowText(GetLangString(text));
    m_nDeviceMode = mode;
    Repaint();
}

void CDlgFullDockX::SetBoardTarget(std::uint32_t window)
{
    if (!m_pBoard)
        return;
    m_nBoardTarget = window;
    m_pBoard->SetTargetWindow(window);
}

void CDlgFullDockX::SyncBoardButton()
{
    // The board captions belong to dock state 1; in other states the button carries the share
    // caption, which a late board report must not overwrite.
    if (!m_pBoard || !m_pHost || m_pHost->DockStateByte() != 1)
        return;
    const bool shown = m_pBoard->IsShown();
    m_pBoardButton->SetWindowText(GetLangString(shown ? Text::BoardShown : Text::BoardHidden));
    m_pBoardButton->SetCheck(shown ? 1 : 0);
    Repaint();
}

void CDlgFullDockX::ResetPageButtons()
{
    m_pUserPage->SetState(0);
    m_pOtherPage->SetState(0);
    Repaint();
}

// State 1 makes DrawChildControls paint a button in blue, so exactly one of the two page buttons
// is marked after this call.
void CDlgFullDockX::SetUserListPage(bool first)
{
    m_pUserPage->SetState(first ? 1 : 0);
    m_pOtherPage->SetState(first ? 0 : 1);
    Repaint();
}

QRect CDlgFullDockX::ScreenRect() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1920, 1080);
}

// These are the same conditions as in CDlgExpand::ShouldShow, so the bar and its tab are allowed
// on screen together. Change both or neither.
bool CDlgFullDockX::ShouldShow() const
{
    if (!m_pHost)
        return false;
    const uint8_t state = m_pHost->DockStateByte();
    return m_pHost->IsRoomFullScreen() || state == 1 || state == 2 || m_pHost->IsVideoFullShown();
}

void CDlgFullDockX::ShowWindowChecked(int showCommand)
{
    if (showCommand == SW_SHOW || showCommand == SW_SHOWNOACTIVATE
        || showCommand == SW_SHOWNORMAL) {
        if (ShouldShow())
            ShowWindow(showCommand);
        return;
    }
    ShowWindow(showCommand);
}

// Unlike ShowAtTop this does not look at whether the room is minimized. The position and m_bDocked
// are set even when ShowWindowChecked refuses to show the bar.
void CDlgFullDockX::DockAtTop()
{
    if (!IsCreated())
        Create();
    ShowWindowChecked(SW_SHOWNOACTIVATE);
    m_bDocked = true;
    const int w = Scaled(kWidth);
    setGeometry((ScreenRect().width() - w) / 2, Scaled(10), w, Scaled(kHeight));
    raise();
}

void CDlgFullDockX::ShowAtTop()
{
    if (m_pHost && m_pHost->IsRoomMinimized()) {
        ShowWindowChecked(SW_HIDE);
        return;
    }
    if (!IsCreated())
        Create();
    ShowWindowChecked(SW_SHOWNOACTIVATE);
    m_bDocked = true;
    const int w = Scaled(kWidth);
    setGeometry((ScreenRect().width() - w) / 2, 10, w, Scaled(kHeight));
    raise();
}

void CDlgFullDockX::OnBoardCommand(int command)
{
    switch (command) {
    case 1:
        // 1388 and 1389 are the slide tab's IdExpand and IdCollapse, so the board can bring the
        // bar out or send it away.
        if (m_pHost)
            m_pHost->PostSlideTabCommand(1388);
        break;
    case 2:
        if (m_pHost)
            m_pHost->PostSlideTabCommand(1389);
        break;
    case 3:
        // Posted rather than called: on the bar's own thread this method runs inside the board's
        // callback, and the exit and board commands call back into the board or stop the sharing.
        // The message lets the callback return first.
        PostMessage(WM_COMMAND, IdExit);
        break;
    case 4:
        PostMessage(WM_COMMAND, IdBoard);
        break;
    case 5:
        SyncBoardButton();
        break;
    default:
        QV_LOG_DEBUG("UNKNOW Command!");
    }
}

void CDlgFullDockX::OnCommand(UINT id)
{
    switch (id) {
    case IdExit:
        OnLeave();
        break;
    case IdMore:
        OnMorePanel();
        break;
    case IdOtherPage:
        OnUserPage(false);
        break;
    case IdUserPage:
        OnUserPage(true);
        break;
    case IdDevice:
        if (!m_pHost)
            break;
        // Modes 0 and 1 are the sound captions, 4 to 6 the hand and speaking ones; mode 5, for
        // example, sends tool command 3.
        if (m_nDeviceMode == 0 || m_nDeviceMode == 1)
            m_pHost->StatusBarToolCommand(1);
        else if (m_nDeviceMode >= 4 && m_nDeviceMode <= 6)
            m_pHost->StatusBarToolCommand(3);
        break;
    case IdBoard:
        OnBoard();
        break;
    case IdStopView:
        if (m_pHost)
            m_pHost->RelayoutPanels();
        break;
    default:
        break;
    }
}

// Tests the host in the same order as RefreshButtons, and the first case that matches ends the
// press. In full screen with own sharing one press stops the sharing, and LeaveFullScreen is not
// called from here. Both panels are hidden beforehand, whatever case follows.
void CDlgFullDockX::OnLeave()
{
    m_pShare->ShowWindow(SW_HIDE);
    m_pMore->ShowWindow(SW_HIDE);
    m_bDocked = false;
    if (!m_pHost)
        return;
    const uint8_t state = m_pHost->DockStateByte();
    const bool showing = m_pHost->IsScreenViewShowing();
    if (m_pHost->DockViewState() == 1 && showing) {
        m_pHost->ApplyForViewControl();
        return;
    }
    if (state == 1) {
        m_pHost->StopOwnSharing();
        return;
    }
    if (state == 2 && showing) {
        m_pHost->RelayoutPanels();
        return;
    }
    if (!m_pHost->IsRoomFullScreen() && !m_pHost->IsVideoFullShown())
        return;
    ResetPageButtons();
    m_pHost->LeaveFullScreen();
}

// Keeps the list near the right edge of the screen, below the bar. With g_fExchangePW at 1 and no
// scaling, a 1920 by 1080 screen gives right = 1920 - 48 = 1872, so the list starts at x 1552 and
// y 70. Its height is min(940, 640) = 640; a 768 high screen would leave 628.
QRect CDlgFullDockX::UserListRect() const
{
    const QRect screen = ScreenRect();
    const int right = screen.width() - int(61 * g_fExchangePW * 0.8);
    const int width = Scaled(320);
    const int height = std::min(screen.height() - Scaled(140), Scaled(640));
    return QRect(right - width, Scaled(70), width, height);
}

void CDlgFullDockX::OnUserPage(bool first)
{
    CDlgUserList *list = m_pHost ? m_pHost->DockUserList() : nullptr;
    if (!list)
        return;
    const int page = first ? CDlgUserList::UsersPage : CDlgUserList::ChatPage;
    // Read before ShowPage, since afterwards the page would match in any case and a press on the
    // other page's button would hide the list instead of switching it.
    const bool alreadyShown = list->GetPage() == page;
    if (!alreadyShown)
        list->ShowPage(page);
    CButtonCheck *pressed = first ? m_pUserPage : m_pOtherPage;
    CButtonCheck *other = first ? m_pOtherPage : m_pUserPage;
    const QRect rect = UserListRect();
    // A docked list is first made floating. One that floats is shown when it was hidden or on the
    // other page; a press on the button of the page already in view hides it, so that button works
    // as a toggle.
    if (!list->IsFloating()) {
        list->SetFloating(1);
        list->setGeometry(rect);
        list->show();
        list->raise();
        pressed->SetState(1);
    } else if (!alreadyShown || !list->isVisible()) {
        list->setGeometry(rect);
        list->show();
        list->raise();
        pressed->SetState(1);
    } else {
        list->hide();
        pressed->SetState(0);
    }
    other->SetState(0);
    Repaint();
}

void CDlgFullDockX::OnBoard()
{
    // During own sharing with a board the button toggles the board; in other cases it opens the
    // share panel.
    if (m_pHost && m_pHost->DockStateByte() == 1 && m_pBoard) {
        if (m_pBoard->IsShown()) {
            m_pBoardButton->SetCheck(0);
            m_pBoard->Show(false);
            m_pBoardButton->SetWindowText(GetLangString(Text::BoardHidden));
        } else {
            // The board gets four numbered areas in screen coordinates, measured on each showing
            // because the bar may have moved since the last one. The fourth is the tab button's
            // rectangle shifted so that its top is at Scaled(4): unscaled, a top of 75 is moved by
            // -71.
            const BoardRect exit = ToBoardRect(ButtonOnScreen(m_pExit));
            const BoardRect board = ToBoardRect(ButtonOnScreen(m_pBoardButton));
            const QRect tab = m_pHost->SlideTabButtonRect();
            const BoardRect tabRect = ToBoardRect(tab);
            const BoardRect tabTop = ToBoardRect(tab.translated(0, Scaled(4) - tab.top()));
            m_pBoard->SetAreaRect(&exit, 1);
            m_pBoard->SetAreaRect(&board, 2);
            m_pBoard->SetAreaRect(&tabRect, 3);
            m_pBoard->SetAreaRect(&tabTop, 4);
            m_pBoardButton->SetCheck(1);
            m_pBoard->Show(true);
            m_pBoardButton->SetWindowText(GetLangString(Text::BoardShown));
        }
        Repaint();
        return;
    }
    if (m_pHost)
        m_pHost->RefreshDockPanels(m_pMore.get(), m_pShare.get());
    // The panel is centred under the button: with its centre at x 300 and a panel width of 109 the
    // left edge is 300 - 54 = 246. The added 1 steps from the button's last row to the first row
    // below it.
    const QRect button = ButtonOnScreen(m_pBoardButton);
    const int w = Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 130 : 109);
    m_pShare->resize(w, Scaled(237));
    m_pShare->ShowAt(QPoint(button.center().x() - w / 2, button.bottom() + 1 + Scaled(10)));
}

void CDlgFullDockX::OnMorePanel()
{
    if (m_pHost)
        m_pHost->RefreshDockPanels(m_pMore.get(), m_pShare.get());
    const QRect button = ButtonOnScreen(m_pMoreButton);
    const int w = Scaled(109);
    m_pMore->resize(w, Scaled(165));
    m_pMore->ShowAt(QPoint(button.center().x() - w / 2, button.bottom() + 1 + Scaled(24)));
}

void CDlgFullDockX::OnTimer(UINT_PTR id)
{
    if (id != kWatchTimer) {
        CQVDialogEx::OnTimer(id);
        return;
    }
    // A visible bar takes one of two ways at a tick: refresh the badges while there is a reason to
    // show, or else hide itself and the slide tab. A hidden bar does nothing, and this timer does
    // not show it again.
    if (isVisible() && ShouldShow())
        RefreshBadges();
    if (!isVisible() || ShouldShow())
        return;
    ShowWindow(SW_HIDE);
    if (m_pHost)
        m_pHost->HideSlideTab();
}

void CDlgFullDockX::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter
        || key == Qt::Key_Space) {
        // Accepting without acting stops these keys here, so they neither press a button nor
        // travel on to the parent.
        event->accept();
        return;
    }
    CQVDialogEx::keyPressEvent(event);
}

// ---- Layout and painting -----------------------------------------------------------------

void CDlgFullDockX::LayoutChildControls()
{
    const int h = height();
    // Takes positions and sizes in unscaled units and centres the button vertically in the bar's
    // real height.
    const auto place = [h](QWidget *button, int x, int w, int bh) {
        button->setGeometry(Scaled(x), (h - Scaled(bh)) / 2, Scaled(w), Scaled(bh));
    };
    place(m_pExit, 24, 88, 30);
    place(m_pMoreButton, 395, 23, 20);
    // The captioned buttons between them take the widths their captions need (the device
    // button the widest of its captions, so that it keeps its place as it changes), with a
    // gap between neighbours: "Stop Speaking" and "Participants" ran together.
    const QFontMetrics metrics(ToolkitTheme::DefaultFont());
    const auto need = [&metrics](const QStringList &captions, int base) {
        int width = Scaled(base);
        for (const QString &caption : captions)
            width = std::max(width, metrics.horizontalAdvance(caption) + Scaled(8));
        return width;
    };
    QStringList deviceCaptions;
    for (unsigned text : {Text::Mute, Text::Unmute, Text::RaiseHand, Text::LowerHand,
                          Text::StopSpeaking})
        deviceCaptions << GetLangString(text);
    // Four slots for five buttons: the share and stop-viewing buttons use the same one, so it is
    // measured for the wider of their captions.
    std::array<int, 4> widths{need({m_pBoardButton->text(), m_pStopView->text()}, 56),
                              need(deviceCaptions, 81), need({m_pUserPage->text()}, 56),
                              need({m_pOtherPage->text()}, 56)};
    const int gap = Scaled(6);
    // Unscaled, the free stretch runs from 24 + 88 + 6 = 118 to 395 - 6 = 389, which is 271 wide.
    // The base widths 56 + 81 + 56 + 56 and three gaps of 6 come to 267, so they fit and the row
    // starts at 118 + 4 / 2 = 120.
    const int first = Scaled(24 + 88) + gap;
    const int last = Scaled(395) - gap;
    int total = 3 * gap;
    for (int w : widths)
        total += w;
    if (total > last - first) {
        // Too wide for the bar: each gives up its share (its caption is then drawn smaller).
        const int room = last - first - 3 * gap;
        const int sum = total - 3 * gap;
        // Widths adding up to 300 must share 271 - 18 = 253, so a slot of 100 becomes 84. Integer
        // division rounds down, so the row can end a few pixels short but does not run over.
        for (int &w : widths)
            w = w * room / sum;
        total = last - first;
    }
    // Centred between the exit and the more button, as the original places stood.
    int x = first + (last - first - total) / 2;
    const int bh = Scaled(54);
    const auto placeAt = [h, bh](QWidget *button, int left, int width) {
        button->setGeometry(left, (h - bh) / 2, width, bh);
    };
    placeAt(m_pBoardButton, x, widths[0]);
    placeAt(m_pStopView, x, widths[0]);
    x += widths[0] + gap;
    placeAt(m_pDevice, x, widths[1]);
    x += widths[1] + gap;
    placeAt(m_pUserPage, x, widths[2]);
    x += widths[2] + gap;
    placeAt(m_pOtherPage, x, widths[3]);
    for (CButtonCheck *b : {m_pExit, m_pBoardButton, m_pStopView, m_pDevice, m_pUserPage,
                            m_pOtherPage, m_pMoreButton})
        b->SetDirty(true);
}

int CDlgFullDockX::BadgeCount(const CButtonCheck *button) const
{
    const CDlgUserList *list = m_pHost ? m_pHost->DockUserList() : nullptr;
    if (!list)
        return 0;
    if (button == m_pOtherPage)
        return list->GetChatUnread();
    if (button == m_pUserPage)
        return list->ShownCount();
    return 0;
}

void CDlgFullDockX::RefreshBadges()
{
    // Compared with the counts last painted, which DrawChildControls records, so an unchanged tick
    // costs no redraw. A repaint that was put off leaves the old counts in place.
    const int unread = BadgeCount(m_pOtherPage);
    const int users = BadgeCount(m_pUserPage);
    if (unread == m_nShownUnread && users == m_nShownUsers)
        return;
    Repaint();
}

// Centres the icon in the part of the button above the 15 high caption strip. Unscaled, a 54 high
// button puts it at (54 - 15 - 24) / 2 = 7 below the top.
QRect CDlgFullDockX::IconRect(const CButtonCheck *button) const
{
    const QRect r = button->geometry();
    const int side = Scaled(24);
    return QRect(r.center().x() - side / 2, r.top() + (r.height() - Scaled(15) - side) / 2, side,
                 side);
}

void CDlgFullDockX::Repaint()
{
    for (CButtonCheck *b : {m_pExit, m_pBoardButton, m_pStopView, m_pDevice, m_pUserPage,
                            m_pOtherPage, m_pMoreButton})
        b->SetDirty(true);
    // A bar that is not shown (most of a room's life) is drawn when it shows: its icons and
    // captions took milliseconds of each change, several of them while the room opened.
    if (!isVisible()) {
        m_bRedrawOnShow = true;
        return;
    }
    m_bRedrawOnShow = false;
    if (IsCreated())
        UpdateLayered(TRUE, 100);
}

void CDlgFullDockX::showEvent(QShowEvent *event)
{
    CQVDialogEx::showEvent(event);
    // Qt already reports the widget as visible inside its show event, so this Repaint draws now
    // and does not put the work off again.
    if (m_bRedrawOnShow)
        Repaint();
}

// An empty colour means that the icon takes the ink of its caption; a valid one replaces that ink
// while the button is enabled.
CDlgFullDockX::Icon CDlgFullDockX::IconOf(const CButtonCheck *button) const
{
    const QColor red(0xC0, 0x1C, 0x28), green(0x26, 0xA2, 0x69);
    if (button == m_pUserPage)
        return {QStringLiteral("system-users"), {}};
    if (button == m_pOtherPage)
        return {QStringLiteral("chat-message-new"), {}};
    if (button == m_pBoardButton)
        return {m_pBoardButton->GetCheck() ? QStringLiteral("document-edit")
                                           : QStringLiteral("screen-shared"),
                {}};
    if (button == m_pStopView)
        return {QStringLiteral("media-playback-stop"), {}};
    if (button == m_pMoreButton)
        return {QStringLiteral("view-more-horizontal"), {}};
    if (button == m_pDevice) {
        // The status bar's speaker, or its raised hand: waiting, then on the air.
        switch (m_nDeviceMode) {
        case 1: return {QStringLiteral("audio-volume-muted"), red};
        case 4: return {QStringLiteral("avatar-default"), {}};
        case 5: return {QStringLiteral("user-idle"), {}};
        case 6: return {QStringLiteral("user-available"), green};
        default: return {QStringLiteral("audio-volume-high"), {}};
        }
    }
    return {QStringLiteral("view-restore"), {}};
}

// With redrawAll the plate is rebuilt and the visible buttons are painted on it; otherwise buttons
// marked dirty are painted over what the layer already holds. Repaint marks them all and asks for
// a full redraw.
void CDlgFullDockX::DrawChildControls(BOOL redrawAll)
{
    if (Layer().isNull())
        return;
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = ToolkitTheme::DefaultFont();
    painter.setFont(font);
    if (redrawAll) {
        // A light plate under the dark captions.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode is needed to erase: painting transparent in the normal mode would leave the
        // old pixels, and the corners outside the rounded plate would keep them.
        painter.fillRect(Layer().rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QColor(0xCC, 0xCC, 0xCC));
        painter.setBrush(QColor(0xF7, 0xF7, 0xF7));
        // The half pixel inset puts the one pixel border on pixel centres and keeps it inside the
        // layer.
        painter.drawRoundedRect(QRectF(Layer().rect()).adjusted(0.5, 0.5, -0.5, -0.5), Scaled(6),
                                Scaled(6));
    }
    const QColor grey(0x8C, 0x8C, 0x8C), blue(0x33, 0x85, 0xED), black(0, 0, 0);
    // A caption wider than its room is drawn a little smaller rather than into its
    // neighbour's (the buttons stand close: "Raise Hand" and "Participants" ran together).
    const auto captionFont = [&font, &painter](const QString &text, int room) {
        QFont fitted = font;
        // pixelSize() is -1 for a font set in points, so QFontInfo is asked for the real size
        // then.
        const int full = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        // Tries sizes down to just above two thirds: from 12 it goes through 11 and 10 to 9. If
        // none fits, the last one tried is used and the caption may still be too wide.
        for (int size = full; size > full * 2 / 3; --size) {
            fitted.setPixelSize(size);
            if (QFontMetrics(fitted, painter.device()).horizontalAdvance(text) <= room)
                break;
        }
        return fitted;
    };
    for (CButtonCheck *b : {m_pUserPage, m_pOtherPage, m_pBoardButton, m_pDevice, m_pStopView}) {
        if (!b->isVisible() || (!redrawAll && !b->IsDirty()))
            continue;
        const QRect r = b->geometry();
        // Grey is tested first, so a disabled button is grey even while it is checked or marked as
        // the current page.
        const QColor ink = !b->isEnabled()                         ? grey
                           : (b->GetCheck() || b->GetState() == 1) ? blue
                                                                    : black;
        const Icon icon = IconOf(b);
        const QRect iconRect = IconRect(b);
        const QColor iconInk = icon.colour.isValid() && b->isEnabled() ? icon.colour : ink;
        const QPixmap pixmap = ThemeIcons::InstalledPixmap(icon.name, iconRect.width(), iconInk);
        if (!pixmap.isNull())
            painter.drawPixmap(iconRect.topLeft(), pixmap);
        const int badge = BadgeCount(b);
        CountBadge::Draw(painter, iconRect, badge, g_fExchangePW);
        // Remembers the painted counts, which RefreshBadges needs to notice the next change.
        if (b == m_pOtherPage)
            m_nShownUnread = badge;
        else if (b == m_pUserPage)
            m_nShownUsers = badge;
        painter.setPen(ink);
        // The caption's room: the button and a little of the gap to either neighbour.
        const QRect caption(r.left() - Scaled(2), r.bottom() - Scaled(15), r.width() + Scaled(4),
                            Scaled(15));
        // The caption room reaches 2 units past the button on either side; with gaps of 6 between
        // neighbours, 2 stay free between their captions.
        painter.setFont(captionFont(b->text(), caption.width()));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, b->text());
        painter.setFont(font);
        b->SetDirty(false);
    }
    // The exit and more buttons: plain buttons with their caption centred.
    for (CButtonCheck *b : {m_pExit, m_pMoreButton}) {
        if (!redrawAll && !b->IsDirty())
            continue;
        const QRect r = b->geometry();
        painter.setPen(Qt::NoPen);
        painter.setBrush(b == m_pExit ? blue : QColor(0xEE, 0xEE, 0xEE));
        painter.drawRoundedRect(r, Scaled(4), Scaled(4));
        painter.setPen(b == m_pExit ? QColor(Qt::white) : black);
        if (b == m_pExit) {
            painter.setFont(captionFont(b->text(), r.width() - Scaled(4)));
            painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, b->text());
            painter.setFont(font);
        } else {
            // The icon is square and takes the shorter side, so the unscaled 23 by 20 button gets
            // one of 20.
            const int side = std::min(r.width(), r.height());
            const QPixmap more = ThemeIcons::InstalledPixmap(IconOf(b).name, side, black);
            if (!more.isNull())
                painter.drawPixmap(r.center().x() - side / 2 + 1, r.center().y() - side / 2 + 1,
                                   more);
        }
        b->SetDirty(false);
    }
}
