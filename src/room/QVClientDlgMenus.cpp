// The room window's menus and the commands they and the panels send it.
#include "login/ILoginController.h"
#include "room/QVClientDlg.h"
#include "room/DlgVideoPageTab.h"

#include "chat/DlgMgrChatGroup.h"
#include "docshare/DlgFileList.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "login/DlgSysSet.h"
#include "room/DlgCallH323.h"
#include "room/DlgChairPws.h"
#include "room/DlgConfRollcall.h"
#include "room/DlgConfSet.h"
#include "room/DlgControlBar.h"
#include "room/DlgHouselamp.h"
#include "room/DlgStatusBar.h"
#include "ui/QvPngButton.h"
#include "ui/BCMenu.h"
#include "video/CycleSettings.h"
#include "video/DlgCycleFilter.h"
#include "video/DlgCycleSet.h"

#include <QApplication>

#include <algorithm>
#include <iterator>

namespace {

// The room's menu templates; their captions are language texts, so a menu loaded after a
// language change shows the new language.
const std::vector<BCMenuTemplateLine> kManageTemplate = {
    {MF_POPUP, 0, 9400},
    {MF_STRING, 32772, 9409},
    {MF_STRING, 32774, 9412},
    {MF_STRING, 32779, 9415},
    {MF_STRING, 32780, 9418},
    {MF_STRING, 32781, 9421},
    {MF_STRING, 32782, 9424},
    {MF_STRING, 32783, 9427},
    {MF_STRING, 32789, 9430},
    {MF_STRING, 32790, 9433},
    {MF_STRING | MF_END, 32869, 7300},
    {MF_POPUP, 0, 9403},
    {MF_STRING, 32835, 9436},
    {MF_STRING, 32836, 9439},
    {MF_STRING, 32837, 9442},
    {MF_STRING, 32834, 9445},
    {MF_STRING, 32833, 9448},
    {MF_STRING | MF_END, 32863, 9451},
    {MF_POPUP | MF_END, 0, 9406},
    {MF_STRING, 32842, 9454},
    {MF_STRING, 32841, 9457},
    {MF_STRING | MF_END, 32840, 9460},
};
// BuildMenu also walks this table to grey the whole menu, so a line added here is greyed along
// with the rest. MF_END has to stay on the last line, since it marks where the template ends.
const std::vector<BCMenuTemplateLine> kLayoutTemplate = {
    {MF_STRING, 32851, 9463}, {MF_STRING, 32852, 9466}, {MF_STRING, 32853, 9469},
    {MF_STRING, 32854, 9472}, {MF_STRING, 32855, 9475}, {MF_STRING, 32856, 9478},
    {MF_STRING, 32857, 9481}, {MF_STRING, 32858, 9484}, {MF_STRING, 32859, 9487},
    {MF_STRING, 32784, 9490}, {MF_STRING, 32785, 6730}, {MF_STRING, 32786, 6742},
    {MF_STRING, 32787, 9493}, {MF_STRING | MF_END, 32788, 9496},
};
const std::vector<BCMenuTemplateLine> kTrayTemplate = {
    {MF_STRING, CQVClientDlg::IdTrayOpen, 5018},
    {MF_STRING | MF_END, CQVClientDlg::IdTrayExit, 1036},
};
constexpr unsigned kTextWrongChairPassword = 11330;
// CommandRefusal returns these text ids as its answer, with 0 meaning allowed, so none of them may
// be 0.
constexpr unsigned kTextChairOnlyLayout = 9712;
constexpr unsigned kTextShareNotAllowed = 11336;
constexpr unsigned kTextFloorNotAllowed = 11348;

// The items of the administration pop-up that only the chair may use.
const UINT kChairItems[] = {
    CQVClientDlg::IdBulletin, CQVClientDlg::IdConferenceSettings, CQVClientDlg::IdRollCall,
    CQVClientDlg::IdDissolve, CQVClientDlg::IdH323Call,           CQVClientDlg::IdChatGroups,
    CQVClientDlg::IdCallIn,
};

// The items that share something with everybody: the chair's and the presenter's.
const UINT kShareItems[] = {
    CQVClientDlg::IdShareLocalFile,
    CQVClientDlg::IdShareMedia,
    CQVClientDlg::IdShareDesktop,
    CQVClientDlg::IdNewWhiteboard,
};

} // namespace

// Each call builds a new menu, so its grey and removed items show the rights at that moment only.
// An unknown id gives an empty menu instead of null, which lets PopupMenu and the tray use the
// result without a test.
std::unique_ptr<BCMenu> CQVClientDlg::BuildMenu(UINT templateId)
{
    auto menu = std::make_unique<BCMenu>(this);
    menu->CreatePopup();
    const std::vector<BCMenuTemplateLine> *lines = templateId == 144   ? &kManageTemplate
                                                   : templateId == 188 ? &kLayoutTemplate
                                                   : templateId == 223 ? &kTrayTemplate
                                                                       : nullptr;
    if (!lines) {
        QV_LOG_WARN("the room has no menu template %u", templateId);
        return menu;
    }
    menu->LoadMenu(BCMenu::MakeTemplate(*lines));
    menu->setObjectName(templateId == 144   ? QStringLiteral("RoomManageMenu")
                        : templateId == 188 ? QStringLiteral("RoomLayoutMenu")
                                            : QStringLiteral("RoomTrayMenu"));
    // The layout is the chair's (and the presenter's): everybody else sees the menu greyed,
    // unless he lays out his own video pages.
    if (templateId == 188) {
        // One id stands for the whole menu here: CommandRefusal gives the same answer for each
        // command that LayoutKindForCommand recognises, whichever window arrangement it asks for.
        if (CommandRefusal(IdLayoutFirst) != 0) {
            for (const BCMenuTemplateLine &line : kLayoutTemplate)
                menu->EnableMenuItem(line.id, MF_BYCOMMAND | MF_GRAYED);
        }
        return menu;
    }
    if (templateId != 144)
        return menu;
    // The share items are greyed by the same test that OnCommand applies later, so the menu and
    // the command follow one rule.
    for (UINT id : kShareItems) {
        if (CommandRefusal(id) != 0)
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    }
    // The chair (or an administrator) gives his rights back, everybody else applies for them;
    // H.323 dialling is there only where the conference offers it.
    const bool chair = m_pController && m_pController->IsConfOpen();
    // One item of the pair is removed, so the menu offers either applying or giving up, not both.
    // Without a controller chair is false, and applying is the one that stays.
    menu->RemoveMenu(chair ? IdApplyAdmin : IdGiveUpAdmin, MF_BYCOMMAND);
    if (!m_pController || !m_pController->OffersH323Call())
        menu->RemoveMenu(IdH323Call, MF_BYCOMMAND);
    // The conference's own commands are the chair's: everybody else sees them greyed.
    if (!chair) {
        for (UINT id : kChairItems)
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
        // With a record setting of 0 this item starts a local recording, which needs no chair, so
        // it stays usable. Any other setting means server recording, and the item is greyed for
        // everybody but the chair.
        if (m_pController && m_pController->GetOnlineRecordSetting() != 0)
            menu->EnableMenuItem(IdOnlineRecord, MF_BYCOMMAND | MF_GRAYED);
    }
    return menu;
}

void CQVClientDlg::PopupMenu(UINT templateId, const QPoint &globalPos)
{
    // The menu belongs to this call and is destroyed on return, unlike the tray menu, which is
    // kept in m_pTrayMenu.
    std::unique_ptr<BCMenu> menu = BuildMenu(templateId);
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, globalPos.x(), globalPos.y(), this);
}

// Answers with the text id of the reason for a refusal, or 0 when the command may run. It changes
// nothing, so BuildMenu can ask it for greying, and OnCommand and the share panel can ask again
// when the command arrives.
unsigned CQVClientDlg::CommandRefusal(UINT id) const
{
    // Without a controller this is false, so the share commands are refused then.
    const bool leads = m_pController && m_pController->IsConfMode2();
    // The video pages (monitor mode's, and the page strip shown while the room follows the
    // chair's layout) are everybody's own to lay out.
    const CDlgVideoPageTab *pages = m_pControlBar ? m_pControlBar->VideoPageTab() : nullptr;
    // Either condition is enough. The strip counts only while it is visible, so the answer can
    // change as the control bar shows or hides it.
    const bool ownPages = (m_pController && m_pController->IsMonitorMode())
                          || (pages && pages->isVisible());
    // Starting the rotation is judged like a layout command. For a participant for whom
    // IsConfMode2 is false, it gives 0 while the page strip is visible, and 9712 when the strip is
    // hidden and monitor mode is off.
    if (RoomLayout::LayoutKindForCommand(id) != 0 || id == IdStartRotation)
        return leads || ownPages ? 0 : kTextChairOnlyLayout;
    // Having one's own video pages does not help here: sharing reaches everybody, so only the
    // leading role counts.
    if (std::find(std::begin(kShareItems), std::end(kShareItems), id) != std::end(kShareItems))
        return leads ? 0 : kTextShareNotAllowed;
    // Either of the two role tests is enough for this command, while the share items accept
    // IsConfMode2 alone.
    if (id == IdStopAllSpeak)
        return leads || (m_pController && m_pController->IsConfOpen()) ? 0 : kTextFloorNotAllowed;
    // Other ids get 0, those in kChairItems included. Their role is tested elsewhere: BuildMenu
    // greys them, OnMeetingCommand checks the chair and OnDissolveConference asks for itself.
    return 0;
}

// Commands pass through in a fixed order: dropped if the room has been left, then tested for the
// role, then tried as a layout command, and only then matched by the switch. A new case can
// therefore rely on the first two tests having passed.
void CQVClientDlg::OnCommand(UINT id)
{
    if (m_bLeft)
        return;
    // The test is repeated although the menu greys such items, because rights can change after the
    // menu was built and because panels such as the share panel call this method without a menu.
    if (const unsigned refusal = CommandRefusal(id)) {
        QV_LOG_WARN("command %u refused: the own role does not allow it", id);
        ShowMessageBox(GetLangString(1), GetLangString(refusal), 0, 0, this, true);
        return;
    }
    // Layout ids need no case in the switch: a kind other than 0 marks them and is also the value
    // that goes into the layout record.
    if (const uint8_t kind = RoomLayout::LayoutKindForCommand(id)) {
        ApplyLayoutCommand(kind);
        return;
    }
    IRoomController *ctl = m_pController;
    switch (id) {
    case CDlgControlBar::IdOwnUser:
        ShowOwnUserCard();
        break;
    case CDlgControlBar::IdViewLock:
        // The button asks for the other state of the controller's lock. Locking shows the
        // one-window layout; unlocking (the controller's) returns to the chair's.
        if (ctl) {
            const bool lock = !ctl->IsViewLocked();
            // The lock is read back after the call, so the one-window layout, kind 4, is applied
            // only when the controller really took the lock. The button text is refreshed in
            // either case and shows the actual state.
            ctl->SetViewLock(lock);
            if (lock && ctl->IsViewLocked())
                ApplyLayoutCommand(4);
        }
        if (m_pControlBar)
            m_pControlBar->UpdateLockText();
        break;
    // Unlike IdViewLock this does not toggle: it asks for the unlocked state whatever the present
    // one is, and applies no layout here.
    case CDlgControlBar::IdReleaseViewLock:
        if (ctl)
            ctl->SetViewLock(false);
        if (m_pControlBar)
            m_pControlBar->UpdateLockText();
        break;
    case IdApplyAdmin:
        OnApplyAdmin();
        break;
    case IdGiveUpAdmin:
        if (ctl)
            ctl->GiveUpChairRight();
        break;
    case IdBulletin:
        GetHouselampDialog()->ShowAndFocus(SW_SHOW);
        break;
    case IdConferenceSettings:
        // The dialog is made at the first use, given its host once, and kept for later calls. Roll
        // call and the H.323 dialog follow the same pattern.
        if (!m_pConfSet) {
            m_pConfSet = std::make_unique<CDlgConfSet>(this);
            m_pConfSet->SetHost(m_pChairHost);
        }
        m_pConfSet->ShowDlg();
        break;
    case IdRollCall:
        if (!m_pRollcall) {
            m_pRollcall = std::make_unique<CDlgConfRollcall>(this);
            m_pRollcall->SetHost(m_pChairHost);
        }
        m_pRollcall->ShowCentered();
        break;
    case IdDissolve:
        OnDissolveConference();
        break;
    case IdOnlineRecord:
        OnOnlineRecord();
        break;
    case IdH323Call:
        if (!m_pCallH323) {
            m_pCallH323 = std::make_unique<CDlgCallH323>(this);
            m_pCallH323->SetHost(m_pChairHost);
        }
        m_pCallH323->ShowDlg();
        break;
    case IdChatGroups:
        GetChatGroupDialog()->ShowCentered();
        break;
    case IdCallIn:
        OnCallIn();
        break;
    case IdSystemSettings:
        GetSysSetDialog()->ShowCentered();
        break;
    case IdStopAllSpeak:
        OnStopAllSpeak();
        break;
    case IdShareMedia:
        OnShareMedia();
        break;
    case IdStopShareMedia:
        OnStopShareMedia();
        break;
    case IdShareDesktop:
        OnShareDesktop();
        break;
    case IdShareLocalFile:
        UploadDocument();
        break;
    case IdShareNetFile:
        if (CDlgFileList *files = GetFileList())
            files->ShowCentered();
        break;
    case IdNewWhiteboard:
        OnNewWhiteboard();
        break;
    // While the main display shows the screen, the command only goes back to the normal layout and
    // leaves the rotation alone. In the other display modes it switches the rotation on or off.
    case IdStartRotation:
        if (m_layoutManager.GetMainDisplayMode() == LayoutGeometry::kMainDisplayScreen)
            ShowNormalLayout(1);
        else if (m_layoutManager.IsRotationRunning())
            m_layoutManager.StopRotation();
        else
            m_layoutManager.StartRotation();
        break;
    case IdRotationSettings:
        OnRotationSettings();
        break;
    case IdRotationFilter:
        OnRotationFilter();
        break;
    case IdAutoPageTurn:
        // The toolbar height serves as an on/off value here: 0 becomes 1, and any other value
        // becomes 0. OnPageTurnSettings refuses to open while it is not 0.
        if (m_pControlBar)
            m_pControlBar->SetToolbarValue(m_pControlBar->GetToolbarHeight() == 0 ? 1 : 0);
        break;
    case IdPageTurnSettings:
        OnPageTurnSettings();
        break;
    case IdFullScreen:
        OnFullScreen();
        break;
    case IdMinimize:
        MinimizeRoom();
        break;
    case IdAudioVideoTest:
        ShowTestDialog();
        break;
    case IdTrayOpen:
        OnOpenTrayMain();
        break;
    case IdTrayExit:
        OnTrayExit();
        break;
    default:
        // The quality items and unknown ids do nothing here.
        break;
    }
}

// Writes the chosen kind into the first layout record and then shows it. The view lock's call with
// 4, for example, leaves product type 0, main display 2, data display 0 and winmode 4, whatever a
// media share had put there before.
void CQVClientDlg::ApplyLayoutCommand(uint8_t kind)
{
    ST_SYNCWNDLAYOUT &record = m_layouts[0];
    record.productType = 0;
    record.mainDisplay = 2;
    record.dataDisplay = 0;
    record.winmode = kind;
    ShowNormalLayout(1);
    if (m_pController && m_pController->IsMonitorMode())
        m_pController->EnterMonitorMode(false);
}

void CQVClientDlg::OnApplyAdmin()
{
    QString password;
    int result;
    // When m_chairPrompt is set it takes the place of the dialog. It must keep the same contract:
    // return IDOK and fill the password through the reference.
    if (m_chairPrompt) {
        result = m_chairPrompt(password);
    } else {
        CDlgChairPws dialog(757, 736, &password, this);
        result = dialog.DoModal();
    }
    // A cancelled prompt, an empty password and one longer than kPasswordMax all end here without
    // a message, and the controller is not asked.
    if (result != IDOK || password.isEmpty() || password.size() > CDlgChairPws::kPasswordMax
        || !m_pController)
        return;
    // A granted claim shows when the server's rights change arrives; a refused one is told.
    if (!m_pController->ApplyChairRight(password))
        ShowMessageBox(GetLangString(1), GetLangString(kTextWrongChairPassword), 0, 0, this, true);
}

void CQVClientDlg::OnDissolveConference()
{
    if (!m_pController)
        return;
    // Only the chair ends the conference for everybody; a participant's command is dropped.
    if (!m_pController->IsConfMode2()) {
        QV_LOG_WARN("dissolve refused: not the chair");
        return;
    }
    // The question comes after the role test, so a participant is not asked to confirm something
    // that would be dropped anyway.
    if (ShowMessageBox(GetLangString(475), GetLangString(460), 0, 5, this, true) != IDOK)
        return;
    m_pController->SendConfCommand(0, 0x120, nullptr, 0);
    if (g_pLoginController)
        g_pLoginController->SetExitFlag(1);
    // Set before WM_CLOSE is posted, so that the flag already holds when the close is handled. The
    // conference command has been sent by then.
    m_bLeaveWithoutAsking = true;
    PostMessage(WM_CLOSE);
}

// The record setting decides who records. With 0, or without a controller, the status bar starts
// or stops the local recording; with any other value the controller toggles the server's
// recording.
void CQVClientDlg::OnOnlineRecord()
{
    if (!m_pController || m_pController->GetOnlineRecordSetting() == 0) {
        if (!m_pStatusBar)
            return;
        if (IsLocalRecording())
            m_pStatusBar->StopLocalRecord();
        else
            m_pStatusBar->StartLocalRecord();
        return;
    }
    // The new state comes from the controller's present one: 0 is sent while the server records, 1
    // while it does not.
    m_pController->SetServerRecord(m_pController->IsServerRecording() ? 0 : 1);
}

// The role is not tested here; OnCommand has done that through CommandRefusal. This method adds
// the confirmation.
void CQVClientDlg::OnStopAllSpeak()
{
    if (ShowMessageBox(GetLangString(1078), GetLangString(2596), 0, 5, this, true) != IDOK)
        return;
    if (m_pController)
        m_pController->AwardAllSpeakers();
}

void CQVClientDlg::OnShareMedia()
{
    QV_LOG_INFO("share media start");
    // The layout changes only after the broadcast has started; a failed start leaves the record
    // and the toolbar as they were.
    if (m_pController && m_pController->StartBroadcast()) {
        ST_SYNCWNDLAYOUT &record = m_layouts[0];
        // Only product type 0 is raised to 1 together with data display 1; other types keep their
        // values. A record with type 0 and main display 2 becomes type 1, data display 1, main
        // display 8.
        if (record.productType == 0) {
            record.productType = 1;
            record.dataDisplay = 1;
        }
        record.mainDisplay = 8;
        ShowNormalLayout(1);
        if (m_pControlBar) {
            m_pControlBar->SetFullScreenMode(record.productType);
            m_pControlBar->SendToolbarCmd(GetLangString(1060), 1);
        }
    }
    QV_LOG_INFO("share media over");
}

// Only this path asks for confirmation; StopMediaPlay stops at once and can be called where no
// question is wanted.
void CQVClientDlg::OnStopShareMedia()
{
    if (ShowMessageBox(GetLangString(2683), GetLangString(2686), 0, 1, nullptr, true) == IDOK)
        StopMediaPlay();
}

void CQVClientDlg::StopMediaPlay()
{
    QV_LOG_INFO("stop media play start");
    if (m_pController)
        m_pController->StopMediaShare();
    if (m_pControlBar)
        m_pControlBar->SetToolbarState(1, 0);
    ST_SYNCWNDLAYOUT &record = m_layouts[0];
    const bool viewing = m_pController
        && (m_pController->GetStateByte() == 2 || m_pController->GetViewState() == 1);
    // The layout is put back only if main display is still the 8 that OnShareMedia set, so a
    // layout chosen during the share survives. Type 1, data display 1, main display 8 becomes 1,
    // 1, 4: the product type is not returned to 0.
    if (record.mainDisplay == 8 && !viewing) {
        record.mainDisplay = 4;
        ShowNormalLayout(1);
        if (m_pControlBar)
            m_pControlBar->SetFullScreenMode(record.productType);
    }
    QV_LOG_INFO("stop media play over");
}

void CQVClientDlg::OnRotationSettings()
{
    if (m_layoutManager.GetMainDisplayMode() == LayoutGeometry::kMainDisplayScreen) {
        ShowMessageBox(GetLangString(1), GetLangString(3127), 0, 0, this, true);
        return;
    }
    if (m_pController && m_pController->IsVideosPaused()) {
        ShowMessageBox(GetLangString(1), GetLangString(2542), 0, 0, this, true);
        return;
    }
    OpenCycleSet(CycleSettings::kModeRotation);
}

void CQVClientDlg::OnRotationFilter()
{
    if (m_layoutManager.GetMainDisplayMode() == LayoutGeometry::kMainDisplayScreen) {
        ShowMessageBox(GetLangString(1), GetLangString(3127), 0, 0, this, true);
        return;
    }
    // The dialog gets the users through a callback, so each call of it reads the controller's
    // current list. The video cycle is handed over once, when the dialog is made.
    if (!m_pCycleFilter) {
        m_pCycleFilter = std::make_unique<CDlgCycleFilter>(
            [this] {
                return m_pController ? m_pController->GetUsers()
                                     : std::vector<ST_USER_ITEM_DEPT>{};
            },
            m_pController ? m_pController->GetVideoCycle() : nullptr);
    }
    m_pCycleFilter->ShowDlg();
}

void CQVClientDlg::OnPageTurnSettings()
{
    // Automatic page turning has to be switched off with IdAutoPageTurn first, which sets this
    // value back to 0.
    if (m_pControlBar && m_pControlBar->GetToolbarHeight() != 0) {
        ShowMessageBox(GetLangString(1), GetLangString(3235), 0, 0, this, true);
        return;
    }
    OpenCycleSet(2);
}

// Rotation and page turning share one dialog. The mode is therefore set on each call, as the
// previous call may have left the other one, while the interval callback is installed only once.
void CQVClientDlg::OpenCycleSet(int mode)
{
    if (!m_pCycleSet) {
        m_pCycleSet = std::make_unique<CDlgCycleSet>(GetSafeHwnd());
        m_pCycleSet->SetRotationIntervalSink([this](int ms) {
            if (m_pController)
                m_pController->SetRotationInterval(ms);
        });
    }
    m_pCycleSet->SetMode(mode);
}

void CQVClientDlg::OnNewWhiteboard()
{
    if (!m_pController)
        return;
    // The layout is switched before the whiteboard is requested, the same 4, 1 layout that the
    // share panel's whiteboard button uses.
    SetLayoutMode(4, 1);
    m_pController->NewWhiteboard();
}

void CQVClientDlg::OnFullScreen()
{
    QV_LOG_INFO("full screen start");
    const bool on = !m_bFullScreen;
    SetFullScreen(on ? 1 : 0);
    // The member changes between the calls: SetFullScreen still runs with the old value, while the
    // panels, the screen view and the z-order are updated with the new one. Keep this order when
    // adding a step.
    m_bFullScreen = on;
    SetPanelsHidden(on ? 1 : 0);
    ScreenViewFollowsFullScreen(on);
    UpdateZOrder(on ? 1 : 0);
    QV_LOG_INFO("full screen over");
}
