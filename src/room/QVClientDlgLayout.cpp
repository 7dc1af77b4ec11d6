// Where the room's panels and video area go, full screen and full video, the room's own key
// filter, the participant panel's fill and the sharing of the own screen and of a document.
#include "room/QVClientDlg.h"

#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/DlgScreenShareSet.h"
#include "docshare/DlgToolBox.h"
#include "docshare/LocalDocConversion.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "login/DlgRoomWeb.h"
#include "login/DlgSysSet.h"
#include "room/DlgBullBoardStand.h"
#include "room/DlgControlBar.h"
#include "room/DlgExpand.h"
#include "room/DlgFullDockX.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "video/DlgScreenPlay.h"
#include "video/DlgVideo.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>

#include <array>

// Places the room's panels and video area and runs the state changes that move them. m_layouts[0]
// holds the layout record and m_panelSizes the space given to the panels; a mode change updates
// these and then calls ShowNormalLayout, which computes the rectangles and applies them. Full
// screen (m_bFullScreen) and one enlarged video (m_nFullVideo) are separate states, and leaving
// the second can keep the first. Keys pass from eventFilter through HandleKeyEvent to
// PreTranslateKey, which ends these states on Escape. The rest fills the participant panel and
// starts the sharing of the screen or a document.
void CQVClientDlg::MoveIfChanged(QWidget *widget, const LayoutRect &rect)
{
    if (!widget)
        return;
    const QRect target = rect.ToQRect();
    // A widget already in place is left alone, so a layout pass that moves nothing causes no
    // repaint here.
    if (widget->geometry() != target) {
        widget->setGeometry(target);
        widget->update();
    }
}

// One layout pass from the client size, m_panelSizes and m_layouts[0]; callers set these before
// the call. A nonzero relayout is handed to the layout manager as true.
void CQVClientDlg::ShowNormalLayout(uint8_t relayout)
{
    const LayoutRect client = LayoutRect::FromQRect(rect());
    const ST_SYNCWNDLAYOUT &record = m_layouts[0];
    const RoomLayout::Rects r = RoomLayout::ComputeNormal(client, m_panelSizes, record.productType);
    if (m_pUserList)
        m_pUserList->HideChildPanes();
    if (m_pControlBar) {
        // MoveIfChanged does nothing for an unchanged rectangle, so in that case the right part of
        // the bar is laid out directly.
        if (m_pControlBar->geometry() != r.controlBar.ToQRect())
            MoveIfChanged(m_pControlBar.get(), r.controlBar);
        else
            m_pControlBar->LayoutRight();
        m_pControlBar->SetFullScreenMode(record.productType);
    }
    const LayoutRect &small = r.smallVideo;
    // Rectangle 0 is the small video strip and rectangle 1 the main video area. Both, and the
    // window mode, are set before Relayout so that it works with the new values.
    m_layoutManager.SetRect(0, small.left, small.top, small.right, small.bottom);
    const LayoutRect &area = r.videoArea;
    m_layoutManager.SetRect(1, area.left, area.top, area.right, area.bottom);
    // State byte 2 or an open remote view replaces the recorded mode with the fixed values 1, 1,
    // 16, 1, except in monitor mode. The record itself is not changed, so its own mode returns
    // with the next pass after that state ends.
    if (m_pController
        && (m_pController->GetStateByte() == 2 || m_pController->IsRemoteViewOpen())
        && !m_pController->IsMonitorMode())
        m_layoutManager.SetWinMode(1, 1, 16, 1);
    else
        m_layoutManager.SetWinMode(record.productType, record.winmode, record.mainDisplay,
                                   record.dataDisplay);
    m_layoutManager.Relayout(relayout != 0);
    // The pages follow the layout's number of windows.
    if (m_pControlBar)
        m_pControlBar->UpdateVideoPager();
    const bool webModes = m_pController
        && (m_pController->GetDisplayMode() == 3 || m_pController->GetDisplayMode() == 4);
    // A visible full-screen room without a right column skips this block, so a side panel shown
    // there by other means is neither moved nor hidden.
    if (!(m_bFullScreen && isVisible()) || m_panelSizes.right != 0) {
        // Display modes 3 and 4 give the right column to the web panel and hide the participant
        // panel if it is docked; a floating one stays.
        if (webModes) {
            CDlgRoomWeb *web = GetWebPanel();
            const QRect place =
                CDlgRoomWeb::PanelRect(r.rightPanel.ToQRect(), record.productType, height());
            if (web->geometry() != place) {
                web->setGeometry(place);
                web->update();
            }
            web->setVisible(!place.isEmpty());
            if (m_pUserList && !m_pUserList->IsFloating())
                m_pUserList->hide();
        } else if (m_pUserList && !m_pUserList->IsFloating()) {
            MoveIfChanged(m_pUserList.get(), r.rightPanel);
            m_pUserList->setVisible(r.rightPanel.Width() > 0 && r.rightPanel.Height() > 0);
        }
    }
    MoveIfChanged(m_pStatusBar.get(), r.statusBar);
    if (m_pStatusBar)
        m_pStatusBar->setVisible(m_panelSizes.bottom != 0);
    if (m_pControlBar)
        m_pControlBar->setVisible(m_panelSizes.top != 0);
}

// With 0 the panels follow the full-screen state again and the participant panel is docked. With
// another value the panels shrink to empty rectangles and the main video area gets the whole
// client area.
void CQVClientDlg::LayoutPanels(uint32_t hide)
{
    if (hide == 0) {
        SetPanelsHidden(m_bFullScreen ? 1 : 0);
        if (m_pControlBar)
            m_pControlBar->UpdateButtons();
        if (m_pUserList) {
            m_pUserList->SetFloating(0);
            m_pUserList->show();
        }
        return;
    }
    if (rect().isEmpty())
        return;
    // m_panelSizes keeps its values on this path, so the next ShowNormalLayout puts the panels
    // back.
    const LayoutRect empty;
    MoveIfChanged(m_pControlBar.get(), empty);
    MoveIfChanged(m_pUserList.get(), empty);
    MoveIfChanged(m_pStatusBar.get(), empty);
    m_layoutManager.SetRect(0, 0, 0, 0, 0);
    m_layoutManager.SetRect(1, 0, 0, width(), height());
    m_layoutManager.Relayout(true);
}

// Changes the window, not the state: m_bFullScreen, m_nFullVideo and the panel sizes are left to
// the callers.
void CQVClientDlg::SetFullScreen(uint32_t on)
{
    // While the room covers the screen, the window manager keeps it above every other window
    // but its own: the full-screen bar and the slide tab become the room's for that time, so
    // that they stay above it (and take their clicks).
    if (on)
        MakeFullDock();
    // winId() makes the native window exist. Before that windowHandle() can be null, and the
    // transient parent has to be set between native windows, hence the same call for each
    // companion below.
    winId();
    for (QWidget *companion : {static_cast<QWidget *>(m_pFullDock.get()),
                               static_cast<QWidget *>(m_pExpand.get())}) {
        if (!companion)
            continue;
        companion->winId();
        if (QWindow *window = companion->windowHandle())
            window->setTransientParent(on ? windowHandle() : nullptr);
    }
    if (on) {
        // Entering takes the whole primary screen; leaving takes its available geometry, which
        // leaves out areas reserved by the system, such as a task bar.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
        // Full screen and maximized replace each other: one flag is cleared as the other is set,
        // and the remaining state flags are kept.
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    } else {
        setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        if (m_pControlBar)
            m_pControlBar->SetFullScreenMode(0);
    }
}

void CQVClientDlg::ExitFullScreen()
{
    // The device dialog opened over the full-screen room goes with it.
    HideDeviceSettings();
    // An enlarged video ends first, and the call stops there. If the room was in full screen as
    // well, it stays so, and a second call is needed to leave it.
    if (m_nFullVideo != 0) {
        FullVideo(0, 0);
        return;
    }
    if (m_bFullScreen)
        OnFullScreen();
}

// Stores the flag and derives the panel sizes from it. The normal sizes need both hidden at 0 and
// no enlarged video: hidden 0 with m_nFullVideo 1 still gives empty sizes. FullVideo reads the
// stored flag when the video goes back.
void CQVClientDlg::SetPanelsHidden(uint32_t hidden)
{
    m_layouts[0].panelsHidden = hidden;
    if (hidden == 0 && m_nFullVideo == 0)
        m_panelSizes = RoomLayout::NormalPanelSizes();
    else
        m_panelSizes = {};
    ShowNormalLayout(1);
}

// The bar and the tab are wanted in full screen, while the own screen is shared (state byte 1),
// and while another screen is viewed (state byte 2 or view state 1, with a screen view present).
// In other states both are hidden.
void CQVClientDlg::UpdateZOrder(uint32_t fullScreen)
{
    IRoomController *ctl = m_pController;
    const bool sharing = ctl && ctl->GetStateByte() == 1;
    const bool viewing = ctl && (ctl->GetStateByte() == 2 || ctl->GetViewState() == 1)
        && m_layoutManager.GetScreenPlayDlg();
    if (!fullScreen && !sharing && !viewing) {
        if (m_pFullDock)
            m_pFullDock->hide();
        if (m_pExpand)
            m_pExpand->hide();
    } else {
        MakeFullDock();
        // For a minimized room the tab is not brought up here; the bar just refreshes its buttons.
        if (!isMinimized()) {
            if (m_pExpand)
                m_pExpand->ShowAtTop();
        } else if (m_pFullDock) {
            m_pFullDock->RefreshButtons();
        }
    }
    update();
}

void CQVClientDlg::MinimizeRoom()
{
    showMinimized();
    if (m_pFullDock && DockStateByte() == 1 && IsShareSelectionSharing())
        m_pFullDock->DockAtTop();
}

LRESULT CQVClientDlg::OnFullScreenRequest(const Message &message)
{
    // The record's second u32 is the wanted state.
    const std::array<uint32_t, 2> *record = message.Data<std::array<uint32_t, 2>>();
    if (!record)
        return 0;
    const bool on = (*record)[1] != 0;
    // The flag is set first because the steps below read it: the resize caused by SetFullScreen
    // reaches OnSizeChanged, which hides the bar and the tab when the flag is off, and the layout
    // pass tests it too.
    m_bFullScreen = on;
    SetFullScreen(on);
    SetPanelsHidden(on);
    ScreenViewFollowsFullScreen(on);
    UpdateZOrder(on);
    return 0;
}

void CQVClientDlg::ScreenViewFollowsFullScreen(bool full)
{
    // A shared screen on view is drawn by the library in the new size at once.
    CDlgScreenPlay *view = m_layoutManager.GetScreenPlay();
    if (view && view->isVisible())
        view->HandleFullDlg(full);
}

void CQVClientDlg::SetScreenFitMode(uint8_t mode)
{
    if (CDlgScreenPlay *view = m_layoutManager.GetScreenPlay())
        view->SetFitMode(mode);
}

LRESULT CQVClientDlg::OnFullVideoMessage(WPARAM wParam, LPARAM lParam)
{
    m_nFullVideo = uint32_t(lParam);
    // When the enlarged video ends and the room stays in full screen, a hidden slide tab is shown
    // again; if the tab is missing or already visible, the bar's companion window is shown
    // instead. In the other cases that window is hidden.
    if (lParam == 0 && m_bFullScreen) {
        if (m_pExpand && !m_pExpand->isVisible())
            m_pExpand->ShowAtTop();
        else if (m_pFullDock)
            m_pFullDock->ShowCompanionWindow(SW_SHOW);
    } else if (m_pFullDock) {
        m_pFullDock->ShowCompanionWindow(SW_HIDE);
    }
    FullVideo(uint16_t(wParam), uint32_t(lParam));
    return 0;
}

// Enlarges one user's video, or with on at 0 returns to the normal layout. m_bFullScreen is not
// touched, so it still tells whether the room was in full screen before: if not, ending the video
// returns the window to maximized.
void CQVClientDlg::FullVideo(uint16_t userId, uint32_t on)
{
    QV_LOG_INFO("full user video start");
    SetFullScreen((on || m_bFullScreen) ? 1 : 0);
    if (on == 0) {
        // The flag kept by SetPanelsHidden decides: a room that was in full screen before the
        // video comes back without its panels.
        m_panelSizes = m_layouts[0].panelsHidden ? RoomLayout::PanelSizes{}
                                                 : RoomLayout::NormalPanelSizes();
        m_layoutManager.SetFullScreen(userId, false, -1);
        if (m_pFloatVideo)
            m_pFloatVideo->hide();
        m_wFullVideoId = 0;
        m_nFullVideo = 0;
        const bool listed = UserTreeHasUser(userId);
        const bool autoRotation = m_pController && m_pController->IsAutoRotation();
        // The pass is unforced (0) just for a nonzero user who is missing from the participant
        // tree while auto rotation is on. User 0, which ExitFullScreen and Escape pass, gives 1.
        ShowNormalLayout((!listed && userId != 0) ? (autoRotation ? 0 : 1) : 1);
        update();
    } else {
        m_panelSizes = {};
        m_nFullVideo = on;
        ShowNormalLayout(1);
        // The window is looked up after the layout pass with empty panel sizes. A user shown in no
        // window gives -1.
        m_layoutManager.SetFullScreen(userId, true, FindVideoWindow(userId));
        m_wFullVideoId = userId;
        const bool autoRotation = m_pController && m_pController->IsAutoRotation();
        // The layout is sent out unless auto rotation is on and the user is not in the participant
        // tree.
        if (m_pController && !(!UserTreeHasUser(userId) && autoRotation))
            m_pController->SendSyncWndLayout(true);
    }
    UpdateZOrder(m_bFullScreen ? 1 : 0);
    QV_LOG_INFO("full user video over");
}

void CQVClientDlg::SetFloatMode(int mode)
{
    ST_SYNCWNDLAYOUT &record = m_layouts[0];
    record.productType = uint8_t(mode);
    // Modes 1 and 2 show main display 4, or 8 while media is played, and mode 1 alone sets the
    // data display. Mode 1 during playback gives 8 and 1, mode 2 without playback gives 4 and 0,
    // and mode 0 gives 2 and 0.
    if (mode != 1 && mode != 2) {
        record.mainDisplay = 2;
        record.dataDisplay = 0;
    } else {
        record.mainDisplay = (m_pControlBar && m_pControlBar->IsMediaPlay()) ? 8 : 4;
        record.dataDisplay = mode == 1 ? 1 : 0;
    }
    ShowNormalLayout(1);
}

void CQVClientDlg::SetLayoutMode(uint8_t mode, uint8_t relayout)
{
    ST_SYNCWNDLAYOUT &record = m_layouts[0];
    record.mainDisplay = mode;
    // Displays 4 and 8 are not combined with product type 0: it becomes type 1 with data display
    // 1, the pair SetFloatMode(1) sets. Types other than 0 are kept with their data display.
    if ((mode == 4 || mode == 8) && record.productType == 0) {
        record.productType = 1;
        record.dataDisplay = 1;
    }
    ShowNormalLayout(relayout);
}

void CQVClientDlg::UpdateVideoIds()
{
    // The record's slots and the video windows share one index, so slot i names what window i
    // holds now.
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i)
        m_layouts[0].wVideoUserID[i] = m_layoutManager.GetMediaIdAt(i);
}

int CQVClientDlg::FindVideoWindow(uint16_t userId) const
{
    // Without this check a window whose media id is 0 would be found for user 0.
    if (userId == 0)
        return -1;
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        if (m_layoutManager.GetMediaIdAt(i) == userId)
            return i;
    }
    return -1;
}

void CQVClientDlg::LoadUserList()
{
    if (!m_pUserList || !m_pController)
        return;
    // The list is filled whole, also again after a reconnect.
    m_orderedIds.Clear();
    // Redraw is off while the list is refilled, so it does not paint half-filled. It has to be
    // switched on again before the update at the end.
    m_pUserList->SetRedraw(false);
    m_pUserList->ClearUsers();
    for (const ST_DEPT_ITEM &dept : m_pController->GetDepartments())
        m_pUserList->AddDepartment(DepartmentItem::FromRecord(dept));
    const std::vector<ST_USER_ITEM_DEPT> users = m_pController->GetUsers();
    // The controller gets the same snapshot that fills the panel, so both start from the same
    // participants.
    m_pController->SetPresentUsers(users);
    for (const ST_USER_ITEM_DEPT &user : users) {
        // The panel takes the department key (value + 10), as a participant's entry brings it.
        ST_USER_ITEM_DEPT keyed = user;
        keyed.sortValue += 10;
        m_pUserList->AddUser(keyed);
        // Bit c of the mask stands for the channel with the id userId + c. User 100 with 3
        // channels and mask 5 adds 100 and 102. At most 8 bits are looked at, however large the
        // count.
        const int channels = std::min<int>(user.channelCount, 8);
        for (int c = 0; c < channels; ++c) {
            if (user.channels & (1u << c))
                m_orderedIds.Add(uint16_t(user.userId + c));
        }
    }
    m_pUserList->SetRedraw(true);
    m_pUserList->update();
    QV_LOG_INFO("LoadUserList 当前有%d个用户", int(users.size()));
}

void CQVClientDlg::OnShareDesktop()
{
    // Two states refuse the choice of what to share: a nonzero view state, where the message names
    // the sharer, and an open remote view.
    if (m_pController && m_pController->GetViewState() != 0) {
        ShowMessageBox(GetLangString(1),
                       GetLangString(2446).replace(QStringLiteral("%s"),
                                                   m_pController->GetSharerName()),
                       0, 0, this, true);
        return;
    }
    if (m_pController && m_pController->IsRemoteViewOpen()) {
        ShowMessageBox(GetLangString(1), GetLangString(2464), 0, 0, this, true);
        return;
    }
    if (CDlgScreenShareSet *choice = GetScreenShareSet())
        choice->ShowDialog();
}

void CQVClientDlg::UploadDocument()
{
    RunLocalDocument(true);
}

void CQVClientDlg::OpenLocalDocument()
{
    RunLocalDocument(false);
}

// Both commands take the same path to conversion. They differ in m_bUploadStarted, which a later
// call reads when ToggleDocShare returns 0: after an upload it brings up the upload window,
// otherwise a message.
void CQVClientDlg::RunLocalDocument(bool upload)
{
    if (m_pController && m_pController->ToggleDocShare() == 0) {
        if (CDlgFileLocalUpInfo *info = m_bUploadStarted ? GetLocalUpInfo() : nullptr)
            info->ShowCentered();
        else
            ShowMessageBox(GetLangString(1), GetLangString(2044), 0, 0, this, true);
        return;
    }
    const QString file =
        RunFileDialog(GetLangString(3307), LocalDocConversion::FileDialogFilter());
    // A cancelled dialog gives an empty name. Returning before m_bUploadStarted is written keeps
    // the mark of an upload begun earlier.
    if (file.isEmpty())
        return;
    m_bUploadStarted = upload ? 1 : 0;
    if (!m_pController)
        return;
    const bool local =
        LocalDocConversion::CanConvertLocally(file, m_pController->QueryLocalConverters());
    const bool server = m_pController->ServerConversion();
    QV_LOG_INFO("本地是否支持=%d 全局去服务器转化标志转化=%d", local ? 1 : 0, server ? 1 : 0);
    // Local conversion goes first, even where the server could convert. The file is uploaded when
    // it cannot be converted here and server conversion is on; with neither, the user gets a
    // message.
    if (local) {
        m_pController->ConvertDocument(file, 0, 0, true);
        return;
    }
    if (!server) {
        QV_LOG_INFO("匿名登录，不能去服务器准话");
        ShowMessageBox(GetLangString(1), GetLangString(3361), 0, 0, this, true);
        return;
    }
    QV_LOG_INFO("上传文件，去服务器转化");
    // The file list's notices of the upload and its conversion drive the window from now.
    if (!m_pController->UploadForSharing(file))
        return;
    if (CDlgFileLocalUpInfo *info = GetLocalUpInfo()) {
        info->SetFileName(
            GetLangString(3364).replace(QStringLiteral("%s"), QFileInfo(file).fileName()));
        info->ShowCentered();
    }
}

// The grab brings the mouse release to this window wherever the pointer is, so mouseReleaseEvent
// can end the drag. The start is kept in room coordinates, the same as the position in the release
// event.
void CQVClientDlg::BeginDragMove()
{
    m_bDragging = true;
    m_dragStart = mapFromGlobal(QCursor::pos());
    grabMouse(Qt::ClosedHandCursor);
}

void CQVClientDlg::mouseReleaseEvent(QMouseEvent *event)
{
    QV_LOG_DEBUG("lbuttonup 1");
    if (m_bDragging) {
        m_bDragging = false;
        releaseMouse();
        const QPoint end = event->position().toPoint();
        // The new layout is sent out if the drop really swapped two videos; a drop that changes
        // nothing sends nothing.
        if (m_layoutManager.SwapVideoByPoint(m_dragStart.x(), m_dragStart.y(), end.x(), end.y(),
                                             &m_layouts[0])
            && m_pController)
            m_pController->SendSyncWndLayout(true);
    }
    CDlgCommon::mouseReleaseEvent(event);
    QV_LOG_DEBUG("lbuttonup 2");
}

void CQVClientDlg::CollectFlaggedChannels(QList<uint16_t> &out) const
{
    if (m_pUserList)
        m_pUserList->CollectFlaggedChannels(out);
}

int CQVClientDlg::CountFlaggedChannels() const
{
    return m_pUserList ? m_pUserList->CountFlaggedChannels() : 0;
}

bool CQVClientDlg::UserTreeHasUser(uint16_t userId) const
{
    return m_pUserList && m_pUserList->TreeHasUser(userId);
}

void CQVClientDlg::ShowNoticeWindow(const QString &bulletin)
{
    CDlgBullBoardStand *strip = m_pControlBar ? m_pControlBar->BulletinStrip() : nullptr;
    if (!strip)
        return;
    if (bulletin.isEmpty()) {
        strip->hide();
        return;
    }
    if (!strip->isVisible()) {
        // Set before show(), so that an arriving notice does not take the keyboard from the window
        // the user is typing in.
        strip->setAttribute(Qt::WA_ShowWithoutActivating);
        strip->show();
    }
    strip->SetNotice(bulletin);
}

void CQVClientDlg::UpdateDocLayout()
{
    if (!m_pController || !m_pController->IsConfMode2())
        return;
    // The control bar gets an empty rectangle in this mode; the next ShowNormalLayout gives it its
    // place again.
    MoveIfChanged(m_pControlBar.get(), LayoutRect{});
}

// ---- Size and position

void CQVClientDlg::resizeEvent(QResizeEvent *event)
{
    CDlgCommon::resizeEvent(event);
    OnSizeChanged();
}

void CQVClientDlg::OnSizeChanged()
{
    QV_LOG_DEBUG("CQVClientDlg::OnSize nType:%d cx=%d cy=%d", isMinimized() ? 1 : 0, width(),
                 height());
    // Size events can come while the window is still being built; nothing is laid out until the
    // participant panel exists.
    if (!m_pUserList)
        return;
    if (isMinimized()) {
        // While the own screen is shared the bar stays where it is docked, with its tab.
        if (DockStateByte() == 1) {
            MakeFullDock();
            if (m_pExpand)
                m_pExpand->ShowWindowChecked(SW_SHOW);
        } else {
            if (m_pFullDock)
                m_pFullDock->hide();
            if (m_pExpand)
                m_pExpand->hide();
        }
        // The document tool box and a floating participant panel would stay on the screen without
        // the room, so they are hidden with it. The return below keeps the minimized size out of
        // the layout.
        if (m_pToolBox && m_pToolBox->isVisible())
            m_pToolBox->hide();
        if (m_pUserList->IsFloating())
            m_pUserList->hide();
        return;
    }
    // While one video is enlarged, a size change does no layout here; FullVideo runs its own pass.
    if (m_nFullVideo == 0) {
        const bool sharing = m_pController && m_pController->GetStateByte() == 1;
        if (!m_bFullScreen && !sharing) {
            if (m_pFullDock)
                m_pFullDock->hide();
            if (m_pExpand)
                m_pExpand->hide();
        }
        ShowNormalLayout(1);
    }
    update();
}

void CQVClientDlg::moveEvent(QMoveEvent *event)
{
    CDlgCommon::moveEvent(event);
    QV_LOG_DEBUG("move start x=%d y=%d", x(), y());
    // Skips a far off-screen position with equal coordinates, such as the (-32000, -32000) Windows
    // uses for minimized windows. A position of (-1601, 0) is still handled, because x and y
    // differ.
    if (!(x() == y() && x() <= -1601)) {
        m_layoutManager.SetAllCaptionFlag(false);
        if (m_pControlBar)
            m_pControlBar->LayoutRight();
        if (m_pStatusBar)
            m_pStatusBar->PlaceVolumePopup();
    }
    QV_LOG_DEBUG("move over");
}

void CQVClientDlg::changeEvent(QEvent *event)
{
    CDlgCommon::changeEvent(event);
    // A window can be minimized or restored without a resize event, so the change of state runs
    // the same code.
    if (event->type() == QEvent::WindowStateChange)
        OnSizeChanged();
}

// ---- Keys

bool CQVClientDlg::PreTranslateKey(RoomKeyFilter::KeyMessage message, uint32_t vk, bool ctrlHeld)
{
    const RoomKeyFilter::Decision d = RoomKeyFilter::Filter(message, vk, ctrlHeld);
    // Every participant leaves full screen with Escape.
    if (d.escape) {
        // Each Escape undoes one step: the enlarged video first, then full screen. Whether the key
        // is swallowed is a separate answer of the filter.
        if (m_nFullVideo != 0)
            FullVideo(0, 0);
        else if (m_bFullScreen)
            OnFullScreen();
    }
    return d.swallow;
}

bool CQVClientDlg::IsRoomWidget(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return false;
    // parentWidget() leads across window borders, so a dialog whose parent is the room counts as
    // the room's too.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

// Closes one layer at a time. The settings dialog goes if the key came to its own window;
// otherwise the participant panel closes what it has open. True means the Escape is used up.
bool CQVClientDlg::CloseOnEscape(QWidget *top)
{
    if (m_pSysSet && top == m_pSysSet.get() && m_pSysSet->isVisible()) {
        m_pSysSet->hide();
        return true;
    }
    return m_pUserList && m_pUserList->HideOpenPanels();
}

// Auto-repeats are kept from OnKeyboardHook, so a held key is reported as one press, but they
// still go through PreTranslateKey. The result tells whether the key is swallowed.
bool CQVClientDlg::HandleKeyEvent(QKeyEvent *event, bool press)
{
    const uint32_t vk = RoomKeyFilter::VirtualKey(*event);
    // What the keyboard hook reported: presses and releases of every key while the room has
    // the focus.
    if (!event->isAutoRepeat())
        OnKeyboardHook(press ? 1 : 2, LPARAM(vk));
    // The Alt key itself is tested as well, because the modifier flag may not be set in the event
    // of its own press or release.
    const bool alt = event->modifiers().testFlag(Qt::AltModifier) || vk == RoomKeyFilter::VkMenu;
    using KM = RoomKeyFilter::KeyMessage;
    const KM message = alt ? (press ? KM::SysKeyDown : KM::SysKeyUp)
                           : (press ? KM::KeyDown : KM::KeyUp);
    return PreTranslateKey(message, vk, event->modifiers().testFlag(Qt::ControlModifier));
}

namespace {

// A key with Ctrl held on a text box that can be typed in.
bool IsTextBoxEditKey(QObject *watched, const QKeyEvent &key)
{
    // The Ctrl key alone is no editing key; it takes a second key with it. For a read-only box the
    // result is false, so the room filter's decision stands.
    if (!key.modifiers().testFlag(Qt::ControlModifier) || key.key() == Qt::Key_Control)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(watched))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(watched))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(watched))
        return !plain->isReadOnly();
    return false;
}

} // namespace

// Works in two stages: Escape at the native window, then other keys at the widget. Both are off
// once the room is left or while a modal dialog is open. True stops the event; false lets its
// receiver have it.
bool CQVClientDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Escape is taken where the window system delivers it to one of the room's windows, before
    // the focused control and its panel see it: a panel swallows Escape for its own controls,
    // which left the room in full screen whenever the keyboard was in the participant panel.
    // An open pop-up menu of the room closes on Escape first.
    if (type == QEvent::KeyPress && !m_bLeft && QApplication::activeModalWidget() == nullptr
        && QApplication::activePopupWidget() == nullptr
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // At this stage the receiver is a QWindow, not a widget; QWidget::find leads from its id
        // to the top-level widget, or to null if no widget owns it.
        auto *window = qobject_cast<QWindow *>(watched);
        QWidget *top = window ? QWidget::find(window->winId()) : nullptr;
        if (top && IsRoomWidget(top)) {
            // What is open over the room closes first; the next Escape leaves full screen.
            if (CloseOnEscape(top))
                return true;
            return HandleKeyEvent(static_cast<QKeyEvent *>(event), true);
        }
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !m_bLeft
        && IsRoomWidget(watched) && QApplication::activeModalWidget() == nullptr) {
        // One key event travels up the parents; handle it once, at its first receiver.
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *focus = QApplication::focusWidget();
        if (watched == focus || watched == this || focus == nullptr) {
            const bool swallowed = HandleKeyEvent(key, type == QEvent::KeyPress);
            // A text box of the room's panels takes its own spaces and its editing keys (paste,
            // select all, copy, undo): the panels handle the keys of their controls before the
            // room's filter would see them.
            if (swallowed
                && (IsInnerTextBoxSpace(watched, *key, this) || IsTextBoxEditKey(watched, *key)))
                return false;
            return swallowed;
        }
    }
    return CDlgCommon::eventFilter(watched, event);
}

QString CQVClientDlg::RunFileDialog(const QString &title, const QString &filter)
{
    // m_fileDialog, when set, replaces Qt's dialog. It has to return an empty string for a
    // cancelled choice, as RunLocalDocument tests for that.
    if (m_fileDialog)
        return m_fileDialog(title, filter);
    return QFileDialog::getOpenFileName(this, title, QString(), filter);
}
