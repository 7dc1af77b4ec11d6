#pragma once

#include "room/ControlBarItems.h"
#include "room/MeetingClock.h"
#include "room/RoomSizeFlags.h"
#include "ui/PanelPressWatch.h"
#include "ui/RoomPanel.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class CDlgConfLayout;
class CDlgDocPageTab;
class CDlgPopSwitch;
class CDlgVideoPageTab;
class CDlgBullBoardStand;
class CQvPngButton;
class CStaticImage;
class CTransparentStatic;

// The room's title and control bar across the top: the conference title with the participant
// count and the meeting clock, the window buttons (minimise, maximise/restore, close), the
// system settings and the hot line, and the room buttons (layout, view lock, more, full
// screen). The bar is the drag handle of the room window: a press in its title row moves the
// window, a double click there maximises or restores it. The tool strip (automatic page turn,
// media-play button) is kept as its state values.
class CDlgControlBar : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 134;
    static constexpr UINT_PTR kClockTimer = 1;
    static constexpr UINT_PTR kCountTimer = 2;
    static constexpr UINT_PTR kPopupTimer = 2010;
    static constexpr UINT kPopupDelayMs = 2000;
    // The title row, unscaled: presses below it do not drag.
    static constexpr int kDragRowHeight = 31;
    // The own-user button grows with the name up to this width (times the scale).
    static constexpr int kOwnUserMaxWidth = 180;

    enum ControlId {
        IdFullScreenButton = 1034,
        IdMorePanel = 1035,
        IdClose = 1036,
        IdMinimize = 1039,
        IdMaximize = 1040,
        IdSettings = 1041,
        IdViewLock = 1051,
        // The command asking the room to release a view lock the user may no longer hold.
        IdReleaseViewLock = 1050,
        IdHotLine = 1251,
        IdLayout = 1305,
        // Labels: the logo, the spare label (always hidden), the status label (shown while
        // the conference is locked) and the video label (hidden).
        IdLogo = 1241,
        IdSpareLabel = 1292,
        IdStatusLabel = 1339,
        IdVideoLabel = 1416,
        IdHintLabel = 1363,
        // IdOwnUser: the own user's name; a click opens the own-user card (a command to the room).
        IdOwnUser = 1203,
        // The command the full-screen button sends to the room.
        IdFullScreen = 1282,
    };
    explicit CDlgControlBar(QWidget *parent);
    ~CDlgControlBar() override;

    // The room receives the bar's commands: the full-screen command (1282), the settings, the
    // own-user card, the more panel's items and the layout chooser's layout commands.
    void SetCommandSink(std::function<void(UINT)> sink) { m_commandSink = std::move(sink); }
    // What the own user's role and the conference allow (the more panel, the layout and
    // view-lock checks); without a source the user is an ordinary participant.
    void SetRoleSource(std::function<ControlBarItems::RoleState()> source) { m_roleSource = std::move(source); }
    // The room pops up one of its menus at a screen position: the administration and function
    // menu (template 144) from a right click on the more button, the layout and rotation menu
    // (template 188) from one on the layout button.
    void SetMenuRequest(std::function<void(UINT, const QPoint &)> request) { m_menuRequest = std::move(request); }
    // The room's message box: (caption, text).
    void SetNoticeBox(std::function<void(const QString &, const QString &)> box) { m_noticeBox = std::move(box); }
    // The monotonic tick in ms (tests put their clock in).
    void SetTickSource(std::function<uint32_t()> tick);
    // The layout chooser's floating display modes 1 and 2, and the room's layout number.
    void SetFloatModeRequest(std::function<void(int)> request) { m_floatMode = std::move(request); }
    void SetLayoutSource(std::function<uint8_t()> source) { m_layoutSource = std::move(source); }
    // Whether the layout manager is in its main display mode (the chooser's main-display row
    // then restores the normal layout), and whether automatic rotation is configured (the
    // chooser is then shorter and leaves that row out).
    void SetMainDisplaySource(std::function<bool()> source) { m_mainDisplaySource = std::move(source); }
    void SetAutoCycle(bool on) { m_bAutoCycle = on; }
    // The conference kind (3 and 4 show the title without the id).
    void SetConfKind(uint8_t kind) { m_nConfKind = kind; }
    // The room window's size flags (the maximise button's first two steps); none: both clear.
    void SetSizeFlags(RoomSizeFlags *flags) { m_pSizeFlags = flags; }

    void SetRoomTitle(const QString &confName, uint32_t confId);
    QString RoomTitle() const { return m_strRoomTitle; }
    // Shows the title (value not 0) or hides it (0).
    void ShowRoomTitle(uint32_t value);
    bool IsRoomTitleShown() const { return m_bTitleShown; }
    // The participant count: written at once, or 900 ms later when the previous count is less
    // than a second old.
    void UpdateMeetingTime(int count);
    int GetParticipantCount() const { return m_clock.Count(); }
    QString TimeText() const;
    void StartMeetingClock();
    void StopMeetingClock();
    // The own user's name on the own-user button (cut to eight characters); empty hides it.
    void SetOwnUserName(const QString &name);
    // The room's floating display mode (1 or 2; other values: the video layouts). In modes 1
    // and 2 the document page tabs show along the bar's bottom edge, where the video page
    // tabs are otherwise.
    void SetFullScreenMode(uint8_t mode);
    uint8_t GetFullScreenMode() const { return m_nFullScreenMode; }
    void LayoutRight();
    // The view-lock button, the status label and the more panel's items by role.
    void UpdateButtons();
    // The status label, shown while the conference is locked.
    void ShowStatusLabel(bool show);
    // Maximise and restore as the maximise button and a double click on the title row do.
    void OnMaximize();
    void RefreshAll();
    // The view lock is the controller's: the bar asks it through the source and shows it.
    void SetViewLockSource(std::function<bool()> source) { m_viewLockSource = std::move(source); }
    bool IsViewLocked() const;
    // The view-lock button's text, check and icon, and the hint, as the lock stands.
    void UpdateLockText();
    // The hint label by the view lock, and the video pager.
    void UpdateLockIcon();

    // Tool strip. The automatic page turn is the video page tabs' auto-turn.
    void SendToolbarCmd(const QString &text, int value);
    void SetToolbarState(int a, int b);
    void SetToolbarValue(uint32_t on) { SetVideoAutoTurn(on); }
    int GetToolbarHeight() const { return GetVideoAutoTurn(); }
    // The layout's refill from the start of the ordered list sets it.
    void SetToolbarFlag(uint32_t flag) { m_nToolbarFlag = flag; }
    uint32_t GetToolbarFlag() const { return m_nToolbarFlag; }

    // The video page tabs along the bottom of the bar.
    CDlgVideoPageTab *VideoPageTab() const { return m_pVideoTab; }
    void SetVideoPageCount(int page);
    void SetVideoAutoTurn(uint32_t on);
    int GetVideoAutoTurn() const;
    // Shows or hides the tabs by the room's state and counts the pages again.
    void UpdateVideoPager();
    bool IsMediaPlay() const { return m_bMediaPlay; }
    // The document views of the page tabs.
    void CloseAllDocViews() { m_nDocViews = 0; }
    int DocViewCount() const { return m_nDocViews; }

    // The document page tabs (made by the controller as the bar's child); the bar places them
    // and shows them in its floating display modes.
    void SetDocPageTab(CDlgDocPageTab *tabs);
    CDlgDocPageTab *DocPageTab() const;
    // Where the page tabs go for the bar's size, the tab mode and the left edge they keep clear.
    static QRect DocTabRect(int barWidth, int barHeight, uint8_t tabMode, int clearLeft);

    // The bulletin strip; empty hides it.
    void ShowNotice(const QString &text);
    bool IsNoticeVisible() const;
    QString NoticeText() const;
    // The bulletin strip over the title row, made on first use.
    CDlgBullBoardStand *BulletinStrip();

    CQvPngButton *Button(ControlId id) const;
    // The labels by their ids (IdStatusLabel, IdVideoLabel, IdSpareLabel, IdHintLabel); the
    // logo.
    CTransparentStatic *Label(ControlId id) const;
    CStaticImage *Logo() const { return m_pLogo; }
    // The more panel (null until 2 s after the bar was made, or ShowMorePanel made it).
    CDlgPopSwitch *MorePanel() const { return m_pMorePanel.get(); }
    // Shows the panel, or hides it when it shows or showed when the click on its button began.
    void ShowMorePanel();
    // The layout chooser (null until 2 s after the bar was made, or the chair opened it).
    CDlgConfLayout *LayoutChooser() const { return m_pChooser.get(); }

protected:
    void PaintBackground(QPainter &painter) override;
    void OnTimer(UINT_PTR id) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LayoutLeft();
    void LayoutTitleRow();
    void LayoutDocTabs();
    void CreatePopups();
    void OnChooserChoice(int id);
    void FillMorePanel();
    void OnLayoutButton();
    void OnViewLock();
    void OnHotLine();
    // The view-lock button's text, check and icon as the lock stands.
    void ShowLockState();
    // The hint label by the view lock, the window's width and the floating mode; with the
    // video pager.
    void UpdateHint();
    void UpdateMaximizeIcon();
    ControlBarItems::RoleState Role() const;
    void Notice(unsigned textId, unsigned captionId = 1);
    void Send(UINT id);
    uint32_t Now() const { return m_tick(); }

    void LayoutVideoTab();

    std::function<void(int)> m_floatMode;
    std::function<bool()> m_mainDisplaySource;
    std::function<uint8_t()> m_layoutSource;
    std::function<void(UINT)> m_commandSink;
    std::function<void(UINT, const QPoint &)> m_menuRequest;
    std::function<ControlBarItems::RoleState()> m_roleSource;
    std::function<bool()> m_viewLockSource;
    std::function<void(const QString &, const QString &)> m_noticeBox;
    std::function<uint32_t()> m_tick;
    CStaticImage *m_pLogo;
    QImage m_ownLogo;
    CTransparentStatic *m_pTime;
    CTransparentStatic *m_pSpare;
    CTransparentStatic *m_pStatus;
    CTransparentStatic *m_pVideoLabel;
    CTransparentStatic *m_pHint;
    CTransparentStatic *m_pNotice;
    CQvPngButton *m_pClose;
    CQvPngButton *m_pMaximize;
    CQvPngButton *m_pMinimize;
    CQvPngButton *m_pSettings;
    CQvPngButton *m_pHotLine;
    CQvPngButton *m_pMoreButton;
    CQvPngButton *m_pViewLock;
    CQvPngButton *m_pLayout;
    CQvPngButton *m_pFull;
    CQvPngButton *m_pOwnUser;
    std::unique_ptr<CDlgPopSwitch> m_pMorePanel;
    std::unique_ptr<CDlgConfLayout> m_pChooser;
    CPanelPressWatch m_moreWatch;
    CPanelPressWatch m_chooserWatch;
    CDlgVideoPageTab *m_pVideoTab;

    CMeetingClock m_clock;
    uint8_t m_nFullScreenMode = 0;
    uint8_t m_nConfKind = 0;
    bool m_bAutoCycle = false;
    uint32_t m_nToolbarFlag = 0;
    bool m_bMediaPlay = false;
    RoomSizeFlags *m_pSizeFlags = nullptr;
    // The maximise button last made the room half the screen.
    bool m_bRestoredByBar = false;
    bool m_bCountShown = false; // the time label shows the count form
    bool m_bTitleLayoutDue = false;
    int m_nDocViews = 0;
    QString m_strConfName; // the title is made again in the current language
    uint32_t m_nConfId = 0;
    QString m_strRoomTitle;
    bool m_bTitleShown = true;
    std::unique_ptr<CDlgBullBoardStand> m_pBulletin;
    QPointer<CDlgDocPageTab> m_pDocTabs;
};
