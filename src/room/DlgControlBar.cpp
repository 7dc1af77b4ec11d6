/*
 * Runs the strip along the top of the room window: title, participant count and meeting time,
 * window buttons, and the buttons for the more panel, the layouts, the view lock and full screen.
 * The bar holds little state of its own; it asks the room through source functions for role,
 * layout and lock, and passes most choices on as command ids through Send. The two popups are
 * built once, by a timer or by the first press that needs them. Placement is done by hand:
 * LayoutLeft and the title row follow the text widths, LayoutRight counts from the right edge, and
 * the tab rows fit in between.
 */
#include "room/DlgControlBar.h"

#include "docshare/DlgDocPageTab.h"

#include "room/DlgBullBoardStand.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/OwnLogo.h"
#include "room/DlgConfLayout.h"
#include "room/DlgVideoPageTab.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "ui/TransparentStatic.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

namespace Text {
constexpr unsigned AppTitle = 1;
constexpr unsigned More = 2953;
constexpr unsigned Layout = 7903;
constexpr unsigned FullScreen = 7906;
constexpr unsigned Minimize = 11418;
constexpr unsigned Maximize = 11421;
constexpr unsigned Restore = 11424;
constexpr unsigned Settings = 7400;
constexpr unsigned HotLine = 7469;
constexpr unsigned LockOff = 9706;
constexpr unsigned LockOn = 9709;
constexpr unsigned ChairOnlyLayout = 9712;
constexpr unsigned NotForChair = 9715;
constexpr unsigned HotLinePrompt = 9718;
constexpr unsigned Hint = 9721;
constexpr unsigned ConfLocked = 145;
} // namespace Text

// The main-display row: outside the main display mode it opens the rotation settings, whose
// OK starts the rotation in the main display; inside it the start-rotation command restores
// the normal layout.
constexpr UINT kRotationSettingsCommand = 32785;
// The room's menu templates that the bar's buttons pop up on a right click.
constexpr UINT kManageMenu = 144;
constexpr UINT kLayoutMenu = 188;
constexpr UINT kStartRotationCommand = 32784;
// The chooser's height, and its height without the main-display row (automatic rotation).
constexpr int kChooserHeight = 165;
constexpr int kChooserHeightAutoCycle = 133;
// The logo's skin image when the installation has no own logo.
constexpr unsigned kLogoImage = 262;

// Milliseconds since the first call, from a clock that does not follow changes of the system time.
// The 32 bits wrap to 0 after about 49.7 days.
uint32_t SteadyTick()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return uint32_t(clock.elapsed());
}

// The value 1 is the one that the popups test for their greater widths.
int LanguageIndex()
{
    return CConfigManger::Instance().GetUiValue();
}

} // namespace

CDlgControlBar::CDlgControlBar(QWidget *parent)
    : CRoomPanel(kTemplateId, 1, Kind::Docked, parent)
    , m_tick(SteadyTick)
    , m_clock(SteadyTick())
{
    TitleLabel()->SetTextColor(RGB(255, 255, 255));
    m_pTime = new CTransparentStatic(this);
    m_pTime->SetTextColor(RGB(255, 255, 255));
    // A placeholder that stays until the first count or minute text arrives; RefreshAll leaves it
    // alone as long as no count was shown.
    m_pTime->SetWindowText(QStringLiteral("-00:00"));
    m_pTime->SetAlignLeft();
    m_pTime->m_nVAlign = TitleLabel()->m_nVAlign;
    m_pLogo = new CStaticImage(this, IdLogo);
    m_pLogo->setObjectName(QStringLiteral("Logo"));
    m_pLogo->SetBackColor(RGB(0x33, 0x33, 0x33));
    m_pLogo->SetImage(COwnLogo::Choose(COwnLogo::Current(), QStringLiteral("logo3.png"),
                                       kLogoImage, m_ownLogo));
    m_pSpare = new CTransparentStatic(this);
    m_pSpare->setObjectName(QStringLiteral("SpareLabel"));
    m_pSpare->hide();
    m_pStatus = new CTransparentStatic(this);
    m_pStatus->setObjectName(QStringLiteral("StatusLabel"));
    m_pStatus->SetTextColor(RGB(255, 255, 255));
    m_pStatus->SetAlignLeft();
    m_pStatus->m_nVAlign = TitleLabel()->m_nVAlign;
    m_pStatus->hide();
    m_pVideoLabel = new CTransparentStatic(this);
    m_pVideoLabel->setObjectName(QStringLiteral("VideoLabel"));
    m_pVideoLabel->SetTextColor(RGB(0x22, 0x22, 0x22));
    m_pVideoLabel->SetWindowText(QStringLiteral("视频"));
    m_pVideoLabel->hide();
    m_pHint = new CTransparentStatic(this);
    m_pHint->SetTextColor(RGB(0x66, 0x66, 0x66));
    m_pHint->setObjectName(QStringLiteral("HintLabel"));
    m_pNotice = new CTransparentStatic(this);
    m_pNotice->SetTextColor(RGB(0xF1, 0x8A, 0x39));
    m_pNotice->hide();
    m_pClose = AddTextButton(QString(), IdClose);
    m_pMaximize = AddTextButton(QString(), IdMaximize);
    m_pMinimize = AddTextButton(QString(), IdMinimize);
    m_pSettings = AddTextButton(QString(), IdSettings);
    m_pHotLine = AddTextButton(QString(), IdHotLine);
    m_pMoreButton = AddTextButton(QString(), IdMorePanel);
    m_pViewLock = AddTextButton(QString(), IdViewLock);
    m_pLayout = AddTextButton(QString(), IdLayout);
    m_pFull = AddTextButton(QString(), IdFullScreenButton);
    m_pOwnUser = AddTextButton(QString(), IdOwnUser);
    // Stays hidden until SetOwnUserName brings a name that is not empty.
    m_pOwnUser->hide();
    setObjectName(QStringLiteral("ControlBar"));
    m_pClose->setObjectName(QStringLiteral("Close"));
    m_pMaximize->setObjectName(QStringLiteral("Maximize"));
    m_pMinimize->setObjectName(QStringLiteral("Minimize"));
    m_pSettings->setObjectName(QStringLiteral("Settings"));
    m_pMoreButton->setObjectName(QStringLiteral("More"));
    m_pViewLock->setObjectName(QStringLiteral("LockView"));
    m_pLayout->setObjectName(QStringLiteral("Layout"));
    m_pFull->setObjectName(QStringLiteral("FullScreen"));
    m_pOwnUser->setObjectName(QStringLiteral("OwnUser"));
    m_pOwnUser->SetCutOnPurpose();
    m_pVideoTab = new CDlgVideoPageTab(this);
    m_pVideoTab->SetCommandSink([this](UINT id) { Send(id); });
    for (CQvPngButton *b : {m_pClose, m_pMaximize, m_pMinimize, m_pSettings, m_pHotLine})
        b->SetTextColors(RGB(255, 255, 255), RGB(0xF1, 0x8A, 0x39), RGB(255, 255, 255),
                         RGB(0x8C, 0x8C, 0x8C));
    for (CQvPngButton *b : {m_pMoreButton, m_pViewLock, m_pLayout, m_pFull, m_pOwnUser})
        b->SetTextColors(RGB(0x22, 0x22, 0x22), RGB(0x22, 0x22, 0x22), RGB(0x22, 0x22, 0x22),
                         RGB(0x8C, 0x8C, 0x8C));
    // Icons of the desktop's theme on the bar's own bands, a light shade under the pointer
    // (red under the close button's).
    for (CQvPngButton *b : {m_pClose, m_pMaximize, m_pMinimize, m_pSettings, m_pHotLine,
                            m_pMoreButton, m_pViewLock, m_pLayout, m_pFull, m_pOwnUser}) {
        // No fill of its own, so the two bands drawn by PaintBackground show through behind the
        // icons.
        b->m_clrBackground = CQvPngButton::kNoColor;
        b->m_bHoverFill = true;
        b->m_clrHoverFill = QColor(0, 0, 0, 22);
        b->m_bCenterText = false;
        b->SetIconSide(18);
    }
    // The upper row lies on the dark band, where a thin black shade would hardly be seen, so these
    // get a white one. This has to follow the loop above, which gives all ten buttons the black
    // shade, and the close button's red has to follow this.
    for (CQvPngButton *b : {m_pClose, m_pMaximize, m_pMinimize, m_pSettings, m_pHotLine})
        b->m_clrHoverFill = QColor(255, 255, 255, 40);
    m_pClose->m_clrHoverFill = QColor(0xC0, 0x1C, 0x28);
    m_pClose->SetThemeIcon(QStringLiteral("window-close"));
    m_pMinimize->SetThemeIcon(QStringLiteral("window-minimize"));
    m_pSettings->SetThemeIcon(QStringLiteral("emblem-system"));
    m_pHotLine->SetThemeIcon(QStringLiteral("call-start"));
    m_pMoreButton->SetThemeIcon(QStringLiteral("view-more"));
    m_pLayout->SetThemeIcon(QStringLiteral("view-grid"));
    m_pFull->SetThemeIcon(QStringLiteral("view-fullscreen"));
    m_pOwnUser->SetThemeIcon(QStringLiteral("avatar-default"));
    // The full-screen button is an icon with its tip.
    m_pFull->SetShowText(false);

    // Closes the whole room window, not the bar, and goes through the window's own close handling
    // instead of the command sink.
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { window()->close(); });
    // The room minimises itself: it keeps the sharer's full-screen bar on the screen.
    QObject::connect(m_pMinimize, &QAbstractButton::clicked, this, [this] { Send(IdMinimize); });
    QObject::connect(m_pMaximize, &QAbstractButton::clicked, this, [this] { OnMaximize(); });
    QObject::connect(m_pHotLine, &QAbstractButton::clicked, this, [this] { OnHotLine(); });
    QObject::connect(m_pMoreButton, &QAbstractButton::clicked, this, [this] { ShowMorePanel(); });
    // The watch gets a function instead of the pointer because the panel does not exist before
    // CreatePopups has run. Its answer is used in ShowMorePanel.
    m_moreWatch.Watch(m_pMoreButton, [this] { return m_pMorePanel.get(); });
    QObject::connect(m_pViewLock, &QAbstractButton::clicked, this, [this] { OnViewLock(); });
    QObject::connect(m_pLayout, &QAbstractButton::clicked, this, [this] { OnLayoutButton(); });
    m_chooserWatch.Watch(m_pLayout, [this] { return m_pChooser.get(); });
    const std::pair<CQvPngButton *, UINT> menuButtons[] = {{m_pMoreButton, kManageMenu},
                                                           {m_pLayout, kLayoutMenu}};
    for (auto [button, menu] : menuButtons) {
        // The right click asks the room for a menu at the pointer; the position arrives in the
        // button's coordinates and is turned into screen ones. Without a request handler the click
        // has no effect.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(button, &QWidget::customContextMenuRequested, this,
                         [this, button, menu](const QPoint &pos) {
                             if (m_menuRequest)
                                 m_menuRequest(menu, button->mapToGlobal(pos));
                         });
    }
    QObject::connect(m_pFull, &QAbstractButton::clicked, this, [this] { Send(IdFullScreen); });
    // These two buttons send their own control id as the command.
    for (CQvPngButton *button : {m_pOwnUser, m_pSettings}) {
        const UINT id = UINT(GetDlgCtrlID(button));
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { Send(id); });
    }
    // The popups do not exist yet at this point, so the refresh skips them; CreatePopups fills the
    // more panel itself when it builds it.
    RefreshAll();
    // Building the popups waits for this timer, which keeps that work out of the constructor. A
    // press that comes earlier builds them at once, and the timer then finds nothing left to do.
    SetTimer(kPopupTimer, kPopupDelayMs);
}

CDlgControlBar::~CDlgControlBar() = default;

// Replaces the clock object as a whole, because times taken from the old source mean nothing to
// the new one. A meeting already being timed loses its start, so the source belongs before
// StartMeetingClock. The language has to be given again to the new clock.
void CDlgControlBar::SetTickSource(std::function<uint32_t()> tick)
{
    m_tick = std::move(tick);
    m_clock = CMeetingClock(Now());
    m_clock.SetLanguage(LanguageIndex());
}

// Without a sink the command is dropped silently.
void CDlgControlBar::Send(UINT id)
{
    if (m_commandSink)
        m_commandSink(id);
}

// Without a source the user has the default role state.
ControlBarItems::RoleState CDlgControlBar::Role() const
{
    return m_roleSource ? m_roleSource() : ControlBarItems::RoleState{};
}

void CDlgControlBar::Notice(unsigned textId, unsigned captionId)
{
    if (m_noticeBox)
        m_noticeBox(GetLangString(captionId), GetLangString(textId));
}

void CDlgControlBar::SetOwnUserName(const QString &name)
{
    // The whole name as far as the button's widest allows; beyond, it ends in "…" and shows
    // whole as the tip.
    m_pOwnUser->SetWindowText(name);
    m_pOwnUser->FitWidthToText(Scaled(60));
    // Fitting the text may make the button as wide as the name needs; this cuts it back to the
    // limit, and the text then shown decides about the tip.
    if (m_pOwnUser->width() > Scaled(kOwnUserMaxWidth))
        m_pOwnUser->resize(Scaled(kOwnUserMaxWidth), m_pOwnUser->height());
    m_pOwnUser->setToolTip(m_pOwnUser->ShownText() != name ? name : QString());
    // The visibility is set before the layout calls because they test it. LayoutLeft comes before
    // LayoutVideoTab, which starts at the right edge this button has received.
    m_pOwnUser->setVisible(!name.isEmpty());
    LayoutLeft();
    LayoutVideoTab();
}

// Keeps the name and the id so that RefreshAll can compose the title again in another language.
// Kinds 3 and 4 go without the id; for the others an application title A, a conference B and the
// id 12 give "A-B(ID:12)". The row is laid out afterwards because the time and status labels
// follow the title's width.
void CDlgControlBar::SetRoomTitle(const QString &confName, uint32_t confId)
{
    m_strConfName = confName;
    m_nConfId = confId;
    if (m_nConfKind == 3 || m_nConfKind == 4)
        m_strRoomTitle = QStringLiteral("%1-%2 ").arg(GetLangString(Text::AppTitle), confName);
    else
        m_strRoomTitle = QStringLiteral("%1-%2(ID:%3)")
                             .arg(GetLangString(Text::AppTitle), confName)
                             .arg(confId);
    TitleLabel()->SetWindowText(m_strRoomTitle);
    LayoutTitleRow();
}

void CDlgControlBar::ShowRoomTitle(uint32_t value)
{
    m_bTitleShown = value != 0;
    TitleLabel()->setVisible(m_bTitleShown);
    m_pTime->setVisible(m_bTitleShown);
}

QString CDlgControlBar::TimeText() const
{
    return m_pTime->GetWindowText();
}

// Hands the count to the clock. If the clock does not want it shown yet, kCountTimer is set and
// OnTimer later writes whatever count text the clock then has; otherwise the text changes here.
void CDlgControlBar::UpdateMeetingTime(int count)
{
    m_clock.SetLanguage(LanguageIndex());
    if (!m_clock.CountChanged(count, Now())) {
        SetTimer(kCountTimer, CMeetingClock::kDeferredMs);
        return;
    }
    const QString text = m_clock.CountText();
    m_bCountShown = true;
    // Compares the number of characters, not pixels: going from 9 to 10 people adds a digit and
    // moves the labels behind it, while 10 to 11 leaves the row as it is.
    const bool relayout = text.size() != m_pTime->GetWindowText().size();
    m_pTime->SetWindowText(text);
    // A count usually changes in a crowd's commands: the row is laid out once they are done.
    if (relayout && !m_bTitleLayoutDue) {
        // Marks that a layout is waiting, so that several changes in one pass of the event loop
        // cause just one. The bar is the timer's context object, so the call is dropped if the bar
        // is destroyed first.
        m_bTitleLayoutDue = true;
        QTimer::singleShot(0, this, [this] {
            m_bTitleLayoutDue = false;
            LayoutTitleRow();
        });
    }
}

// The clock object keeps the start time, and the timer merely asks it at intervals, in OnTimer,
// whether there is a new text. Both have to be started and stopped together.
void CDlgControlBar::StartMeetingClock()
{
    m_clock.Start(Now());
    SetTimer(kClockTimer, CMeetingClock::kMinuteMs);
}

void CDlgControlBar::StopMeetingClock()
{
    KillTimer(kClockTimer);
    m_clock.Stop();
}

void CDlgControlBar::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kClockTimer:
        // The room has no layout sub-mode that keeps the video label.
        m_pVideoLabel->hide();
        m_clock.SetLanguage(LanguageIndex());
        // The clock decides whether this tick changes the text; if not, neither the label nor the
        // layout is touched.
        if (m_clock.MinuteTick(Now())) {
            m_pTime->SetWindowText(m_clock.MinuteText());
            LayoutTitleRow();
        }
        break;
    case kCountTimer:
        // Killed at its first tick, which makes it a single delayed update. The popup timer below
        // works the same way, while the clock timer keeps running until StopMeetingClock.
        KillTimer(kCountTimer);
        m_clock.SetLanguage(LanguageIndex());
        m_pTime->SetWindowText(m_clock.CountText());
        m_bCountShown = true;
        LayoutTitleRow();
        break;
    case kPopupTimer:
        KillTimer(kPopupTimer);
        CreatePopups();
        break;
    default:
        CRoomPanel::OnTimer(id);
    }
}

// ---- The more panel ---------------------------------------------------------------------

void CDlgControlBar::CreatePopups()
{
    // Each popup is built only if it is not there yet, so the timer and every press of either
    // button may call this in any order.
    if (!m_pChooser) {
        m_pChooser = std::make_unique<CDlgConfLayout>(this);
        m_pChooser->SetCommandSink([this](int id) { OnChooserChoice(id); });
        m_pChooser->hide();
    }
    if (m_pMorePanel)
        return;
    m_pMorePanel = std::make_unique<CDlgPopSwitch>(this);
    m_pMorePanel->setObjectName(QStringLiteral("MorePanel"));
    m_pMorePanel->SetMode(3);
    m_pMorePanel->SetOwner(this);
    m_pMorePanel->SetBackgroundImage(502, true);
    // Made as a dialog is, so that it hides itself when it loses the focus.
    m_pMorePanel->Create();
    // Mode 3 posts the chosen item as WM_COMMAND to the owner; the room carries the items.
    OnMessage(WM_COMMAND, [this](const Message &m) {
        // The low word of wParam is the id of the chosen item; the high word is cut off before the
        // id goes to the room.
        Send(UINT(m.wParam & 0xFFFF));
        return LRESULT(0);
    });
    m_pMorePanel->hide();
    FillMorePanel();
}

// Empties the panel and builds it anew, since both the set of items and their enabled state depend
// on the role. Does nothing before the panel exists.
void CDlgControlBar::FillMorePanel()
{
    if (!m_pMorePanel)
        return;
    m_pMorePanel->RemoveAllItems();
    for (const ControlBarItems::Item &item : ControlBarItems::Items(Role())) {
        m_pMorePanel->AddItem(item.id, GetLangString(item.textId));
        m_pMorePanel->EnableItem(item.id, item.enabled);
    }
    m_pMorePanel->UpdateLayout();
}

void CDlgControlBar::ShowMorePanel()
{
    CreatePopups();
    // The button works as a toggle. Pressing it takes the focus from the panel, which hides
    // itself, so by the time of the click it may already be invisible; the watch remembers that it
    // was shown at the press. Without that test the click meant to close the panel would open it
    // again.
    if (m_pMorePanel->isVisible() || m_moreWatch.ShownAtPress()) {
        m_pMorePanel->hide();
        return;
    }
    // Filled again at each opening, because UpdateButtons enables or disables the items but does
    // not add or remove any.
    FillMorePanel();
    const int count = int(ControlBarItems::Items(Role()).size());
    const int h = Scaled(ControlBarItems::PanelHeight(count));
    // A language with longer texts widens the panel so that no item is cut.
    const int longest = m_pMorePanel->LongestItemText();
    // The second value is the left edge of the first row's text area plus 18 scaled pixels plus
    // the longest text; it wins when it exceeds the language's usual width of 160 or 139.
    const int w = std::max(Scaled(LanguageIndex() == 1 ? 160 : 139),
                           CDlgPopSwitch::RowRect(3, 0, 0).left() + Scaled(13 + 5) + longest);
    // The button's lower right corner on the screen, from which the panel hangs down with its
    // right edge in line with the button's.
    const QPoint below = m_pMoreButton->mapToGlobal(QPoint(m_pMoreButton->width(),
                                                           m_pMoreButton->height()));
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1920, 1080);
    int top = below.y();
    if (top + h >= screen.height())
        top -= h;
    int left = below.x() - w;
    if (left < 1)
        left += w;
    m_pMorePanel->setGeometry(left, top, w, h);
    // The panel shows its layer: lay the items out and draw it at the size just given (a hidden
    // window hears of its new size only when shown).
    m_pMorePanel->UpdateLayout();
    m_pMorePanel->Redraw(TRUE);
    // Shown active, as the other panels are: it goes away when the user turns to another
    // window or clicks elsewhere in the room.
    m_pMorePanel->ShowPanel(SW_SHOW);
}

// ---- Buttons ----------------------------------------------------------------------------

void CDlgControlBar::OnLayoutButton()
{
    // The role is asked at the press, not taken from the last refresh, so a change of chair counts
    // at once.
    if (!Role().chair) {
        Notice(Text::ChairOnlyLayout);
        return;
    }
    CreatePopups();
    // The same toggle as in ShowMorePanel: a chooser that was open when the button went down is
    // closed, not reopened.
    if (m_pChooser->isVisible() || m_chooserWatch.ShownAtPress()) {
        m_pChooser->hide();
        return;
    }
    const int w = Scaled(LanguageIndex() == 1 ? 130 : 109);
    const QPoint centre = m_pLayout->mapToGlobal(
        QPoint(m_pLayout->width() / 2, m_pLayout->height() + Scaled(4)));
    if (!m_pChooser->IsCreated())
        m_pChooser->Create();
    // Half of the narrow width sets the left edge for both widths, so the wide chooser grows to
    // the right. At scale 1 and a centre of 500 both start at 446 and end before 555 or 576.
    m_pChooser->setGeometry(centre.x() - Scaled(109) / 2, centre.y(), w,
                            Scaled(m_bAutoCycle ? kChooserHeightAutoCycle : kChooserHeight));
    // The chooser keeps copies of the mode, the layout and the main display state, so it is told
    // them anew before each showing. Without a layout source the layout is 0.
    m_pChooser->SetMode(m_nFullScreenMode, m_layoutSource ? m_layoutSource() : 0);
    m_pChooser->SetMainDisplayMode(m_mainDisplaySource && m_mainDisplaySource());
    m_pChooser->ShowWindow(SW_SHOW);
    m_pChooser->raise();
}

// Sorts the choices three ways. The floating modes go to their own handler as 1 or 2, and the
// main-display row becomes one of two room commands depending on the present display. The rest,
// the layout commands that come from the split panel through the chooser's sink, pass on
// unchanged.
void CDlgControlBar::OnChooserChoice(int id)
{
    switch (id) {
    case CDlgConfLayout::IdMode1:
    case CDlgConfLayout::IdMode2:
        if (m_floatMode)
            m_floatMode(id == CDlgConfLayout::IdMode1 ? 1 : 2);
        break;
    case CDlgConfLayout::IdMainDisplay:
        Send(m_mainDisplaySource && m_mainDisplaySource() ? kStartRotationCommand
                                                          : kRotationSettingsCommand);
        break;
    default:
        Send(UINT(id));
    }
}

void CDlgControlBar::OnViewLock()
{
    if (Role().chair) {
        Notice(Text::NotForChair);
        return;
    }
    // The room asks the controller, which holds the lock, for the other state; the button
    // shows it once it is taken.
    Send(IdViewLock);
}

// Compares positions, so both the hint and the full-screen button must have been placed before;
// LayoutRight calls it right after placing the button. At scale 1 a hint ending at column 300
// shows when the button starts at 309 or further right.
void CDlgControlBar::UpdateHint()
{
    // The hint gives way to the view lock, to the buttons in a narrow window and to the page
    // tabs in floating display mode 1.
    m_pHint->setVisible(!IsViewLocked() && m_nFullScreenMode != 1
                        && m_pHint->geometry().right() < m_pFull->x() - Scaled(8));
}

void CDlgControlBar::UpdateLockIcon()
{
    UpdateHint();
    UpdateVideoPager();
}

// Asked from the room each time, as the bar stores no lock state of its own. Without a source the
// view counts as unlocked.
bool CDlgControlBar::IsViewLocked() const
{
    return m_viewLockSource && m_viewLockSource();
}

void CDlgControlBar::UpdateLockText()
{
    ShowLockState();
    UpdateLockIcon();
}

void CDlgControlBar::ShowLockState()
{
    // A checked button means the view lock is on.
    const bool locked = IsViewLocked();
    m_pViewLock->SetWindowText(GetLangString(locked ? Text::LockOn : Text::LockOff));
    m_pViewLock->SetCheck(locked ? 1 : 0);
    m_pViewLock->SetThemeIcon(locked ? QStringLiteral("changes-prevent")
                                     : QStringLiteral("changes-allow"),
                              locked ? QColor(0x33, 0x85, 0xED) : QColor());
}

void CDlgControlBar::OnHotLine()
{
    if (m_noticeBox)
        m_noticeBox(GetLangString(Text::HotLine),
                    QStringLiteral("%1:\r\n%2").arg(GetLangString(Text::HotLinePrompt),
                                                    g_AppInfo.strHotLine));
}

// The order of the cases matters. The two size flags are requests for a single press and are
// cleared when used, half size before maximise; after them the button is a plain toggle. With
// restoreHalf alone set, the first press gives the centred half size, the second maximises, and
// the third fills the work area because m_bRestoredByBar is still set. Later restores leave the
// size to showNormal.
void CDlgControlBar::OnMaximize()
{
    QWidget *room = window();
    const QScreen *screen = room->screen() ? room->screen() : QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    if (m_pSizeFlags && m_pSizeFlags->restoreHalf) {
        // Half the screen (a small screen gets 1024 x 600), centred.
        QSize size(whole.width() / 2, whole.height() / 2);
        // A screen 1920 wide gives 960, which is too narrow, so the room becomes 1024 x 600; one
        // of 2560 x 1440 gives 1280 x 720. Width alone decides, and both sides are replaced
        // together.
        if (size.width() < 1024)
            size = QSize(1024, 600);
        // Leaves the maximised state first, so that the geometry set next applies to a normal
        // window.
        room->showNormal();
        room->setGeometry(QRect(whole.topLeft(), size));
        m_pSizeFlags->restoreHalf = false;
        CenterWindow(*room);
        m_pMaximize->SetCheck(1);
        m_bRestoredByBar = true;
    } else if (m_pSizeFlags && m_pSizeFlags->maximize) {
        room->showMaximized();
        m_pSizeFlags->maximize = false;
        m_pMaximize->SetCheck(1);
    } else if (!room->isMaximized()) {
        room->showMaximized();
        m_pMaximize->SetCheck(0);
    } else if (m_bRestoredByBar) {
        // Over the desktop's work area.
        room->showNormal();
        room->setGeometry(screen ? screen->availableGeometry() : whole);
        m_bRestoredByBar = false;
        m_pMaximize->SetCheck(0);
    } else {
        room->showNormal();
        m_pMaximize->SetCheck(1);
    }
    UpdateMaximizeIcon();
}

void CDlgControlBar::UpdateMaximizeIcon()
{
    // A maximised room offers to restore it.
    const bool maximized = window()->isMaximized() || window()->isFullScreen();
    m_pMaximize->SetThemeIcon(maximized ? QStringLiteral("window-restore")
                                        : QStringLiteral("window-maximize"));
    m_pMaximize->setToolTip(GetLangString(maximized ? Text::Restore : Text::Maximize));
}

void CDlgControlBar::ShowStatusLabel(bool show)
{
    m_pStatus->setVisible(show);
}

void CDlgControlBar::UpdateButtons()
{
    const ControlBarItems::RoleState role = Role();
    // A lock the user may no longer hold (he became chair, or lost the administrator kind) is
    // released; the button shows the lock as it is.
    if (IsViewLocked() && (role.chair || !role.chairKind))
        Send(IdReleaseViewLock);
    // Comes after the release command, so a lock that the room gives up at once already shows as
    // open.
    ShowLockState();
    UpdateHint();
    // The view lock is for the chair kinds; the chair among them is told it is not his.
    m_pViewLock->setEnabled(role.chairKind);
    ShowStatusLabel(role.confLocked);
    if (m_pMorePanel) {
        // Changes the enabled state of the items already in the panel; the list itself is rebuilt
        // in FillMorePanel.
        for (const ControlBarItems::Item &item : ControlBarItems::Items(role))
            m_pMorePanel->EnableItem(item.id, item.enabled);
    }
    update();
}

// Brings all texts and tips into the current language and then the role-dependent state up to
// date. It serves the constructor too, so it has to cope with missing popups and an empty title.
void CDlgControlBar::RefreshAll()
{
    UpdateTexts();
    TitleLabel()->SetTextColor(RGB(255, 255, 255));
    // Composed again from the kept name and id, because the title contains the application's name
    // in the current language. Before the first SetRoomTitle there is nothing to compose.
    if (!m_strRoomTitle.isEmpty())
        SetRoomTitle(m_strConfName, m_nConfId);
    m_pSettings->setToolTip(GetLangString(Text::Settings));
    m_pClose->setToolTip(GetLangString(1036));
    m_pMinimize->setToolTip(GetLangString(Text::Minimize));
    UpdateMaximizeIcon();
    m_pHotLine->setToolTip(GetLangString(Text::HotLine));
    m_pHotLine->SetWindowText(GetLangString(Text::HotLine));
    // Without a configured hot line there is nothing to show.
    m_pHotLine->setVisible(!g_AppInfo.strHotLine.isEmpty());
    m_pMoreButton->SetWindowText(GetLangString(Text::More));
    m_pMoreButton->setToolTip(GetLangString(Text::More));
    m_pLayout->SetWindowText(GetLangString(Text::Layout));
    m_pLayout->setToolTip(GetLangString(Text::Layout));
    m_pFull->SetWindowText(GetLangString(Text::FullScreen));
    m_pFull->setToolTip(GetLangString(Text::FullScreen));
    m_pHint->SetWindowText(GetLangString(Text::Hint));
    m_pStatus->SetWindowText(GetLangString(Text::ConfLocked));
    // The count and time in the language's form.
    m_clock.SetLanguage(LanguageIndex());
    if (m_bCountShown)
        m_pTime->SetWindowText(m_clock.CountText());
    LayoutLeft();
    ShowLockState();
    FillMorePanel();
    if (m_pChooser)
        m_pChooser->UpdateTexts();
    m_pVideoTab->UpdateTexts();
    UpdateButtons();
    // Comes last because it measures the captions set above and hides those that no longer fit
    // their buttons.
    LayoutRight();
}

// ---- Layout and painting ----------------------------------------------------------------

void CDlgControlBar::LayoutLeft()
{
    LayoutTitleRow();
    int x = Scaled(15);
    // isVisibleTo tells whether the button would show once the bar does. Plain isVisible would be
    // false while the bar is still hidden, and the hint would then be placed over the button.
    if (m_pOwnUser->isVisibleTo(this)) {
        m_pOwnUser->setGeometry(x, Scaled(36), m_pOwnUser->width(), Scaled(28));
        x += m_pOwnUser->width() + Scaled(10);
    }
    // Starts 10 behind the own-user button: at scale 1 a button 80 wide puts the hint at 105,
    // without the button it starts at 15.
    m_pHint->setGeometry(x, Scaled(42), std::max(Scaled(150), m_pHint->GetTextWidth() + Scaled(4)),
                         Scaled(26));
}

// A chain from left to right: each label starts 4 scaled pixels before the end of the one before
// it, inside the 8 added to that one's text width. At scale 1 a title text of 200 makes the title
// 208 wide from 40, and the time starts at 244. A changed text therefore needs the whole row laid
// out again.
void CDlgControlBar::LayoutTitleRow()
{
    m_pLogo->setGeometry(Scaled(10), Scaled(5), Scaled(22), Scaled(19));
    // Widths follow the texts in the labels' own fonts.
    const int tw = TitleLabel()->GetTextWidth() + Scaled(8);
    TitleLabel()->setGeometry(Scaled(40), Scaled(2), tw, Scaled(26));
    m_pTime->setGeometry(TitleLabel()->x() + tw - Scaled(4), Scaled(2),
                         m_pTime->GetTextWidth() + Scaled(8), Scaled(26));
    m_pStatus->setGeometry(m_pTime->geometry().right() + 1 - Scaled(4), Scaled(2),
                           std::max(Scaled(60), m_pStatus->GetTextWidth() + Scaled(8)),
                           Scaled(26));
}

void CDlgControlBar::LayoutRight()
{
    const int w = width();
    const int bw = Scaled(40), bh = Scaled(30);
    // Window buttons of 40 each from the right edge inwards. At scale 1 and a width of 1280 they
    // start at 1240, 1200, 1160 and 1120, and the hot line takes the 90 before them from 1030.
    m_pClose->setGeometry(w - bw, 0, bw, bh);
    m_pMaximize->setGeometry(w - 2 * bw, 0, bw, bh);
    m_pMinimize->setGeometry(w - 3 * bw, 0, bw, bh);
    m_pSettings->setGeometry(w - 4 * bw, 0, bw, bh);
    m_pHotLine->SetShowText(m_pHotLine->PreferredWidth(true) <= Scaled(90));
    m_pHotLine->setGeometry(w - 4 * bw - Scaled(90), 0, Scaled(90), bh);
    const int rw = Scaled(100), rh = Scaled(38), ry = Scaled(31), step = Scaled(106);
    // Each keeps its caption while it fits; otherwise the icon alone, with its tip.
    for (CQvPngButton *b : {m_pMoreButton, m_pViewLock, m_pLayout})
        b->SetShowText(b->PreferredWidth(true) <= rw);
    // The lower row has buttons 100 wide in steps of 106, which leaves gaps of 6. At a width of
    // 1280 they start at 1180, 1074 and 968.
    m_pMoreButton->setGeometry(w - rw, ry, rw, rh);
    m_pViewLock->setGeometry(w - rw - step, ry, rw, rh);
    m_pLayout->setGeometry(w - rw - 2 * step, ry, rw, rh);
    // The full-screen button sits left of the divider of the participant panel's column.
    const int fw = m_pFull->PreferredWidth(false);
    // The 320 is the same column width at which PaintBackground draws the divider; a change has to
    // be made in both, and in the tab rows too. At scale 1 and a width of 1280 the divider is at
    // 960 and this button starts at 925.
    m_pFull->setGeometry(w - Scaled(320) - Scaled(15) - Scaled(20), Scaled(36), fw, Scaled(28));
    UpdateHint();
    LayoutVideoTab();
    m_pVideoLabel->setGeometry(w - 300, Scaled(30), Scaled(100), Scaled(40));
    // The bulletin strip over the middle third of the title row.
    m_pNotice->setGeometry(w / 3, Scaled(4), w / 3, Scaled(22));
    // The strip exists only after BulletinStrip was called. It always takes the place of the
    // notice label, so moving the label moves both.
    if (m_pBulletin)
        m_pBulletin->setGeometry(m_pNotice->geometry());
    LayoutDocTabs();
}

void CDlgControlBar::LayoutVideoTab()
{
    // Along the bottom edge, right of the own-user button while it shows.
    const int w = width();
    int x = Scaled(5);
    if (m_pOwnUser->isVisibleTo(this))
        x = m_pOwnUser->geometry().right() + 1 + Scaled(5);
    const int h = Scaled(38);
    // The start x cancels out, so the right edge stays put whatever the own-user button takes: at
    // scale 1 and a width of 1280 the tab ends at 914, short of the full-screen button. In a
    // narrow window the width is held at 0 instead of going negative.
    m_pVideoTab->setGeometry(x, height() - h - 1, std::max(0, w - Scaled(320) - Scaled(51) - x + Scaled(5)), h);
}

// The number is the page to turn to, not how many pages there are.
void CDlgControlBar::SetVideoPageCount(int page)
{
    m_pVideoTab->SetCurrentPage(page);
}

void CDlgControlBar::SetVideoAutoTurn(uint32_t on)
{
    m_pVideoTab->SetAutoTurn(on != 0);
}

int CDlgControlBar::GetVideoAutoTurn() const
{
    return m_pVideoTab->GetAutoTurn() ? 1 : 0;
}

// The tab's own update runs first, so the display mode has the last word on whether it shows.
void CDlgControlBar::UpdateVideoPager()
{
    m_pVideoTab->UpdatePager();
    // The floating display modes show the document tabs in that place.
    if (m_nFullScreenMode == 1 || m_nFullScreenMode == 2)
        m_pVideoTab->hide();
}

// Draws the dark title band and the light button band below it. The white and dark text colours
// and the hover shades chosen in the constructor depend on these two colours, and the upper band's
// 30 matches the height of the window buttons.
void CDlgControlBar::PaintBackground(QPainter &painter)
{
    const int band = Scaled(30);
    painter.fillRect(QRect(0, 0, width(), band + 1), QColor(0x33, 0x33, 0x33));
    painter.fillRect(QRect(0, band + 1, width(), height() - band - 1), QColor(0xDD, 0xDD, 0xDD));
    painter.setPen(QColor(0x99, 0x99, 0x99));
    const int x = width() - Scaled(320);
    painter.drawLine(x, Scaled(43), x, Scaled(57));
}

void CDlgControlBar::SendToolbarCmd(const QString &, int value)
{
    m_bMediaPlay = value != 0;
}

void CDlgControlBar::SetToolbarState(int a, int b)
{
    // Just the pair 1 and 0 has an effect, clearing the mark that SendToolbarCmd may have set;
    // other pairs leave it alone.
    if (a == 1 && b == 0)
        m_bMediaPlay = false;
}

// An empty text takes the notice away.
void CDlgControlBar::ShowNotice(const QString &text)
{
    m_pNotice->SetWindowText(text);
    m_pNotice->setVisible(!text.isEmpty());
}

// False also while the bar itself is hidden, even if a notice is set, because isVisible takes the
// parents into account.
bool CDlgControlBar::IsNoticeVisible() const
{
    return m_pNotice->isVisible();
}

QString CDlgControlBar::NoticeText() const
{
    return m_pNotice->GetWindowText();
}

CTransparentStatic *CDlgControlBar::Label(ControlId id) const
{
    switch (id) {
    case IdStatusLabel: return m_pStatus;
    case IdVideoLabel: return m_pVideoLabel;
    case IdSpareLabel: return m_pSpare;
    case IdHintLabel: return m_pHint;
    default: return nullptr;
    }
}

// The full-screen button answers to two ids, its own and that of the command it sends. An id
// without a button gives null.
CQvPngButton *CDlgControlBar::Button(ControlId id) const
{
    switch (id) {
    case IdFullScreenButton:
    case IdFullScreen: return m_pFull;
    case IdMorePanel: return m_pMoreButton;
    case IdClose: return m_pClose;
    case IdMinimize: return m_pMinimize;
    case IdMaximize: return m_pMaximize;
    case IdSettings: return m_pSettings;
    case IdViewLock: return m_pViewLock;
    case IdHotLine: return m_pHotLine;
    case IdLayout: return m_pLayout;
    case IdOwnUser: return m_pOwnUser;
    default: break;
    }
    return nullptr;
}

void CDlgControlBar::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    // The left part goes first: LayoutRight ends with the hint test and the tab rows, which read
    // the places that LayoutLeft has just given the hint and the own-user button.
    LayoutLeft();
    LayoutRight();
    // The room can be maximised or restored without this bar's button, and the change of size is
    // where the bar learns of it.
    UpdateMaximizeIcon();
}

// Dragging the upper row moves the whole room, with the window system doing the move. A maximised
// room is not moved, and windowHandle is null until the room has a native window.
void CDlgControlBar::mousePressEvent(QMouseEvent *event)
{
    QWidget *room = window();
    if (event->button() == Qt::LeftButton && event->position().y() < kDragRowHeight
        && !room->isMaximized() && room->windowHandle())
        room->windowHandle()->startSystemMove();
    CRoomPanel::mousePressEvent(event);
}

// A double click in the same row does what the maximise button does; elsewhere it goes to the base
// class.
void CDlgControlBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < kDragRowHeight)
        OnMaximize();
    else
        CRoomPanel::mouseDoubleClickEvent(event);
}

void CDlgControlBar::keyPressEvent(QKeyEvent *event)
{
    // Esc, Enter and Space are eaten for every room panel (the panel's key swallowing); with
    // Ctrl held only Scroll Lock goes on.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() != Qt::Key_ScrollLock) {
        event->accept();
        return;
    }
    CRoomPanel::keyPressEvent(event);
}

// Builds the strip at the first call and returns the same one afterwards. The bar owns it, so
// callers must not delete it or keep it longer than the bar. It comes back hidden at first, and
// showing it is left to the caller.
CDlgBullBoardStand *CDlgControlBar::BulletinStrip()
{
    if (!m_pBulletin) {
        m_pBulletin = std::make_unique<CDlgBullBoardStand>(this);
        m_pBulletin->setGeometry(m_pNotice->geometry());
        m_pBulletin->Create();
        m_pBulletin->hide();
    }
    return m_pBulletin.get();
}

// The mode is stored first because the pager, the hint and the document tabs all read it. The
// pager is updated even for an unchanged mode; the tabs' refresh and the new layout are left to a
// real change, and LayoutRight is what finally shows or hides the document tabs.
void CDlgControlBar::SetFullScreenMode(uint8_t mode)
{
    const bool changed = mode != m_nFullScreenMode;
    m_nFullScreenMode = mode;
    UpdateVideoPager();
    if (!changed)
        return;
    if (m_pDocTabs && (mode == 1 || mode == 2))
        m_pDocTabs->UpdateEnableByConfState();
    LayoutRight();
}

// The tabs are made elsewhere, and the bar places them and switches their visibility. Null is
// accepted, and the layout then has nothing to do.
void CDlgControlBar::SetDocPageTab(CDlgDocPageTab *tabs)
{
    m_pDocTabs = tabs;
    LayoutDocTabs();
}

CDlgDocPageTab *CDlgControlBar::DocPageTab() const
{
    return m_pDocTabs.data();
}

// Both modes share the right end and differ in the start: mode 1 begins at clearLeft, mode 2 a
// fifth into the width left of the participant column. At scale 1 with w 1280 and h 70 the right
// end is 899 and the top 38. Mode 2 then starts at 192 and is 707 wide, while mode 1 with
// clearLeft 110 is 789 wide. A window too narrow gives width 0.
QRect CDlgControlBar::DocTabRect(int w, int h, uint8_t tabMode, int clearLeft)
{
    const int right = w - Scaled(320) - Scaled(61);
    const int x = tabMode == 1 ? clearLeft : (w - Scaled(320)) / 5;
    return QRect(x, h - Scaled(32), std::max(0, right - x), Scaled(32));
}

void CDlgControlBar::LayoutDocTabs()
{
    if (!m_pDocTabs)
        return;
    const bool shown = m_nFullScreenMode == 1 || m_nFullScreenMode == 2;
    if (shown) {
        // The own user's button keeps its place at the left end of the row.
        const int clearLeft = m_pOwnUser->isVisibleTo(this)
                                  ? m_pOwnUser->geometry().right() + 1 + Scaled(10)
                                  : 0;
        m_pDocTabs->setGeometry(DocTabRect(width(), height(), m_nFullScreenMode, clearLeft));
        // Brought to the front because the tabs share this row with other controls of the bar.
        m_pDocTabs->raise();
    }
    m_pDocTabs->setVisible(shown);
}
