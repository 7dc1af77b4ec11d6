// The remote-screen viewer's way to the controller: the screen-share object, the room's screen
// state and the room window.
#include "controller/XMainFrame.h"

#include "room/QVClientDlg.h"
#include "video/ScreenPlayHost.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

class RoomScreenPlayHost final : public IScreenPlayHost
{
public:
    explicit RoomScreenPlayHost(XMainFrame &frame) : m_frame(frame) {}

    IScreenShare *RemoteControl() const override { return m_frame.GetScreenShare(); }
    std::uint8_t ScreenState() const override { return m_frame.GetStateByte(); }
    void RelayoutRoom() override
    {
        // The room laid out again as it stands, its bars and panels in place: laid out with
        // the panels moved away, it showed the screen alone with no way back to the room.
        if (CQVClientDlg *room = m_frame.GetRoomWindow())
            room->LayoutPanels(0);
    }
    void DragRoom() override
    {
        CQVClientDlg *room = m_frame.GetRoomWindow();
        QWindow *window = room ? room->windowHandle() : nullptr;
        const QScreen *screen = window ? window->screen() : nullptr;
        // A room that fills the work area stays where it is.
        if (!window || !screen || room->geometry() == screen->availableGeometry())
            return;
        window->startSystemMove();
    }

private:
    XMainFrame &m_frame;
};

} // namespace

IScreenPlayHost *XMainFrame::ScreenPlayHost()
{
    if (!m_pScreenPlayHost)
        m_pScreenPlayHost = std::make_unique<RoomScreenPlayHost>(*this);
    return m_pScreenPlayHost.get();
}

void XMainFrame::RelayoutPanels(bool)
{
    // The room places the screen view in the video area while a screen is viewed or
    // controlled (it asks the state itself); without a room the video windows are placed anew.
    if (m_room) {
        m_room->ShowNormalLayout(0);
        // The full-screen bar and its slide tab stay at the top of the screen while a screen is
        // viewed, and go with the view.
        m_room->UpdateZOrder(m_room->IsFullScreen() ? 1 : 0);
    } else {
        RelayoutPanels();
    }
}
