/*
 * Plays the room for the full-screen bar and the slide tab: getters return public fields, commands
 * become short lines such as tool 5 or share 2 in one ordered list. Leaving full screen is the one
 * command that also changes the state, and through it the title band that later queries report.
 * Panel pointers passed in are ignored.
 */
#pragma once

#include "room/IFullDockHost.h"

#include <QStringList>

// The room as the full-screen bar and the slide tab see it: the state the test sets, and a log
// of what they asked the room to do.
class FakeFullDockHost : public IFullDockHost
{
public:
    uint8_t DockStateByte() const override { return stateByte; }
    uint8_t DockViewState() const override { return viewState; }
    bool IsScreenViewShowing() const override { return screenView; }
    bool IsVideoFullShown() const override { return videoFull; }
    bool IsRoomFullScreen() const override { return fullScreen; }
    bool IsRoomMinimized() const override { return minimized; }
    bool IsShareSelectionSharing() const override { return shareSelecting; }
    void ApplyForViewControl() override { calls << QStringLiteral("apply-control"); }
    void StopOwnSharing() override { calls << QStringLiteral("stop-sharing"); }
    void RelayoutPanels() override { calls << QStringLiteral("relayout"); }
    void LeaveFullScreen() override
    {
        calls << QStringLiteral("leave-full-screen");
        // Clearing the flag lets code that asks again after the command see a windowed room, with
        // RoomTitleBandRect() returning titleBand instead of an empty rectangle.
        fullScreen = false;
    }
    CDlgUserList *DockUserList() override { return userList; }
    void StatusBarToolCommand(int command) override
    {
        calls << QStringLiteral("tool %1").arg(command);
    }
    void RefreshDockPanels(CDlgPopMore *, CDlgPopShare *) override
    {
        calls << QStringLiteral("refresh-panels");
    }
    void OnDockMoreButton(int id) override { calls << QStringLiteral("more %1").arg(id); }
    void OnDockMeetingCommand(unsigned id) override { calls << QStringLiteral("meeting %1").arg(id); }
    void OnDockShareButton(int id) override { calls << QStringLiteral("share %1").arg(id); }
    QRect SlideTabButtonRect() const override { return tabButton; }
    QRect RoomTitleBandRect() const override { return fullScreen ? QRect() : titleBand; }
    void PostSlideTabCommand(unsigned command) override
    {
        calls << QStringLiteral("tab %1").arg(command);
    }
    void HideSlideTab() override { calls << QStringLiteral("hide-tab"); }

    uint8_t stateByte = 0;
    uint8_t viewState = 0;
    bool screenView = false;
    bool videoFull = false;
    bool fullScreen = false;
    bool minimized = false;
    bool shareSelecting = false;
    // Set by the test and not deleted here.
    CDlgUserList *userList = nullptr;
    // Left, top, width and height: the button covers x 900 to 943 and y 75 to 102.
    QRect tabButton{900, 75, 44, 28};
    QRect titleBand;
    QStringList calls;
};
