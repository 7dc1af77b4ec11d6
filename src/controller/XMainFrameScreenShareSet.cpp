// The screen-share choice's way to the controller: the screen-share object, the room's screen
// state and the room window.
#include "controller/XMainFrame.h"

#include "docshare/DlgScreenShareSet.h"
#include "docshare/ScreenShareSetHost.h"
#include "foundation/ConfigManger.h"
#include "room/DlgFullDockX.h"
#include "room/QVClientDlg.h"
#include "video/DlgMediaControl.h"
#include "video/DlgMediaPlay.h"

namespace {

// Holds only the controller and asks it for the room window on each call, so a room that has
// closed in the meantime is met as null.
class RoomScreenShareSetHost final : public IScreenShareSetHost
{
public:
    explicit RoomScreenShareSetHost(XMainFrame &frame) : m_frame(frame) {}

    IScreenShare *RemoteControl() const override { return m_frame.GetScreenShare(); }
    std::uint8_t ScreenState() const override { return m_frame.GetStateByte(); }
    // Returns 0 when no room is open, so callers must treat 0 as no window.
    std::uint32_t RoomWindowId() const override
    {
        CQVClientDlg *room = m_frame.GetRoomWindow();
        return room ? std::uint32_t(room->winId()) : 0;
    }
    // True only when the user answers with OK. Without an open room nobody can be asked, and that
    // counts as a refusal.
    bool Confirm(int textId) override
    {
        CQVClientDlg *room = m_frame.GetRoomWindow();
        return room
               && room->ShowMessageBox(GetLangString(1), GetLangString(unsigned(textId)), 0, 1,
                                       room, true)
                      == IDOK;
    }
    // Uses the same box as Confirm with a different fourth argument, and drops the answer. Without
    // a room the message is not shown.
    void ShowMessage(int textId) override
    {
        if (CQVClientDlg *room = m_frame.GetRoomWindow())
            room->ShowMessageBox(GetLangString(1), GetLangString(unsigned(textId)), 0, 0, room,
                                 true);
    }
    void UpdateDocLayout() override
    {
        if (CQVClientDlg *room = m_frame.GetRoomWindow())
            room->UpdateDocLayout();
    }
    void HideRoomForShare() override { m_frame.HideRoomForOwnShare(); }
    // Both the media window and its panel may be missing, and a panel that is already hidden is
    // left alone.
    void HideMediaControl() override
    {
        CDlgMediaPlay *play = m_frame.GetMediaPlayWindow();
        if (CDlgMediaControl *panel = play ? play->Panel() : nullptr; panel && panel->isVisible())
            panel->hide();
    }
    void SetBoardTarget(std::uint32_t window) override
    {
        if (CDlgFullDockX *bar = FullDock())
            bar->SetBoardTarget(window);
    }
    void RefreshFullDockButtons() override
    {
        if (CDlgFullDockX *bar = FullDock())
            bar->RefreshButtons();
    }

private:
    // Null without a room or when the room has no such bar; SetBoardTarget and
    // RefreshFullDockButtons then do nothing.
    CDlgFullDockX *FullDock() const
    {
        CQVClientDlg *room = m_frame.GetRoomWindow();
        return room ? room->GetFullDock() : nullptr;
    }

    XMainFrame &m_frame;
};

} // namespace

// The host is made on the first call and kept by the controller, so later calls return the same
// object. Callers must not delete it or keep it beyond the controller's life.
IScreenShareSetHost *XMainFrame::ScreenShareSetHost()
{
    if (!m_pScreenShareSetHost)
        m_pScreenShareSetHost = std::make_unique<RoomScreenShareSetHost>(*this);
    return m_pScreenShareSetHost.get();
}
