#pragma once

#include <QRect>

#include <cstdint>

class CDlgPopMore;
class CDlgPopShare;
class CDlgUserList;

// What the full-screen bar asks of the room window that holds it. All calls come on the UI
// thread.
class IFullDockHost
{
public:
    virtual ~IFullDockHost() = default;

    // The controller's state byte (1 the own screen is shared, 2 a screen is shared) and view
    // state (1 a remote screen is viewed); 0 without a conference.
    virtual uint8_t DockStateByte() const = 0;
    virtual uint8_t DockViewState() const = 0;
    // The screen-view window shows a shared screen.
    virtual bool IsScreenViewShowing() const = 0;
    // A video window is shown full screen.
    virtual bool IsVideoFullShown() const = 0;
    // The room runs full screen.
    virtual bool IsRoomFullScreen() const = 0;
    virtual bool IsRoomMinimized() const = 0;
    // The share-selection dialog is sharing (the participant list stays put meanwhile).
    virtual bool IsShareSelectionSharing() const = 0;

    // ---- Leaving: viewing (asks the sharer for control back), the own sharing, the viewed
    // screen (the room re-lays its panels), full screen (the list docks back, panels return).
    virtual void ApplyForViewControl() = 0;
    virtual void StopOwnSharing() = 0;
    virtual void RelayoutPanels() = 0;
    virtual void LeaveFullScreen() = 0;

    // The participant list (null before the room made it).
    virtual CDlgUserList *DockUserList() = 0;
    // The status bar's tool commands: 1 the speaker button, 3 the speak request.
    virtual void StatusBarToolCommand(int command) = 0;
    // The bar's more and share panels: the room refreshes their items by role and receives
    // their presses.
    virtual void RefreshDockPanels(CDlgPopMore *more, CDlgPopShare *share) = 0;
    virtual void OnDockMoreButton(int id) = 0;
    virtual void OnDockMeetingCommand(unsigned id) = 0;
    virtual void OnDockShareButton(int id) = 0;
    // The slide tab: its collapse button on the screen, its expand (1388) and collapse (1389)
    // commands, and hiding it with the bar.
    virtual QRect SlideTabButtonRect() const = 0;
    // The room window's title band on the screen (its title and window buttons); empty while
    // the room runs full screen or is not shown. The collapsed tab keeps below it.
    virtual QRect RoomTitleBandRect() const = 0;
    virtual void PostSlideTabCommand(unsigned command) = 0;
    virtual void HideSlideTab() = 0;
};
