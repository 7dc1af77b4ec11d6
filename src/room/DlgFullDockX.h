#pragma once

#include "ui/QVDialogEx.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

class CButtonCheck;
class CDlgPopMore;
class CDlgPopShare;
class IFullDockHost;
class IScreenBoard;
class ModuleLoader;

// The full-screen bar: a small layered tool bar at the top of the screen while the room runs
// full screen or a screen is shared or viewed. Its buttons leave full screen (or the sharing,
// or the viewing), float the participant list on either of its pages, mirror the status bar's
// device button, open the share panel (or, while the own screen is shared, the on-screen
// drawing board) and open the more panel.
class CDlgFullDockX : public CQVDialogEx
{
public:
    static constexpr UINT kTemplateId = 182;
    static constexpr UINT_PTR kWatchTimer = 112;
    static constexpr UINT kWatchMs = 100;
    static constexpr int kWidth = 448;
    static constexpr int kHeight = 60;
    enum ControlId {
        IdStopView = 1251,
        IdExit = 1291,
        IdMore = 1292,
        IdOtherPage = 1294,
        IdUserPage = 1295,
        IdDevice = 1296,
        IdBoard = 1297,
    };

    explicit CDlgFullDockX(IFullDockHost *host, QWidget *parent = nullptr);
    ~CDlgFullDockX() override;

    void UpdateTexts();
    void RefreshButtons();
    // The status bar's device button: 0/1 the speaker, 4/5/6 the speak request.
    void SetDeviceMode(int mode);
    int GetDeviceMode() const { return m_nDeviceMode; }
    void SyncBoardButton();
    void ResetPageButtons();
    // The participant list switched to its first (true) or second page.
    void SetUserListPage(bool first);
    // Shows the bar centred at the top of the screen, 10 scaled pixels down.
    void DockAtTop();
    // As DockAtTop 10 pixels down; with the room minimised the bar hides instead.
    void ShowAtTop();
    // Shows only while full screen, a sharing or a viewing runs; other commands as they are.
    void ShowWindowChecked(int showCommand);
    bool IsDocked() const { return m_bDocked; }
    // A command of the drawing board (1 to 5).
    void OnBoardCommand(int command);
    // A button's command as its click runs it.
    void OnCommand(UINT id);

    CButtonCheck *Button(ControlId id) const;
    // The icon of the desktop's theme that a button shows for its state, and its colour
    // (invalid: the caption's).
    struct Icon
    {
        QString name;
        QColor colour;
    };
    Icon IconOf(const CButtonCheck *button) const;
    // The number on a button's icon: the unread chat lines on the chat page's button, the
    // participants on the participants button (from the room's participant list); 0 none.
    int BadgeCount(const CButtonCheck *button) const;
    // Where a button's icon is drawn on the bar.
    QRect IconRect(const CButtonCheck *button) const;
    CDlgPopMore *MorePanel() const { return m_pMore.get(); }
    CDlgPopShare *SharePanel() const { return m_pShare.get(); }
    IScreenBoard *Board() const { return m_pBoard; }
    // Points the drawing board at the shared window (0 the desktop) when the board exists.
    void SetBoardTarget(std::uint32_t window);
    std::uint32_t BoardTarget() const { return m_nBoardTarget; }
    // Where the floating participant list goes on the screen.
    QRect UserListRect() const;

protected:
    BOOL OnInitDialog() override;
    void DrawChildControls(BOOL redrawAll) override;
    void LayoutChildControls() override;
    void OnTimer(UINT_PTR id) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CButtonCheck *AddButton(ControlId id);
    void Repaint();
    void OnLeave();
    void OnUserPage(bool first);
    void OnBoard();
    void OnMorePanel();
    void CreateBoard();
    bool ShouldShow() const;
    // Repaints when a badge's number changed since it was drawn.
    void RefreshBadges();
    QRect ScreenRect() const;

    IFullDockHost *m_pHost;
    CButtonCheck *m_pMoreButton;
    CButtonCheck *m_pUserPage;
    CButtonCheck *m_pBoardButton;
    CButtonCheck *m_pDevice;
    CButtonCheck *m_pOtherPage;
    CButtonCheck *m_pExit;
    CButtonCheck *m_pStopView;
    std::unique_ptr<ModuleLoader> m_pBoardLibrary;
    IScreenBoard *m_pBoard = nullptr;
    std::unique_ptr<CDlgPopMore> m_pMore;
    std::unique_ptr<CDlgPopShare> m_pShare;
    int m_nDeviceMode = 0;
    std::uint32_t m_nBoardTarget = 0;
    bool m_bDocked = false;
    int m_nShownUnread = 0;
    int m_nShownUsers = 0;
    // A change came while the bar was not shown: it is drawn when it shows.
    bool m_bRedrawOnShow = false;
};
