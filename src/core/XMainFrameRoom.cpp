/*
 * Fits the video area into the room window and keeps it fitted. The constructor creates the video
 * object inside the window, and an event filter then repeats the placement on each resize and
 * reports minimizing to the controller.
 */
#include "core/XMainFrameRoom.h"

#include "core/QVClientDlg.h"
#include "core/XMainFrame.h"
#include "core/XMainFrameVideo.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QEvent>

XMainFrameRoom::XMainFrameRoom(XMainFrame &frame, CQVClientDlg *window)
    : m_frame(frame), m_window(window), m_video(std::make_unique<XMainFrameVideo>(frame))
{
    if (m_window) {
        m_window->resize(Scaled(1024), Scaled(680));
        // The empty rectangle is provisional; PlaceVideoArea sets the real one.
        m_video->Create(m_window, QRect());
        PlaceVideoArea();
        // Installed last, so the resize above cannot start a layout before the video area exists.
        m_window->installEventFilter(this);
    }
}

XMainFrameRoom::~XMainFrameRoom()
{
    // The window may have been deleted first; the QPointer is then null.
    if (m_window)
        m_window->removeEventFilter(this);
    m_video.reset();
}

void XMainFrameRoom::PlaceVideoArea()
{
    if (!m_window)
        return;
    // At scale 1 with a title height of 30, a 1024 by 680 window gives top 64 and an area of 1008
    // by 568.
    const int top = ToolkitTheme::TitleHeight() + Scaled(34);
    const int bottom = Scaled(48);
    const QRect area(Scaled(8), top, m_window->width() - Scaled(16),
                     m_window->height() - top - bottom);
    // The room window's own labels go to the band above the video area, its leave button below.
    // The controls carry no meta-object of their own, so they are told apart by their C++ type.
    int label = 0;
    for (QObject *child : m_window->children()) {
        if (auto *text = dynamic_cast<CTransparentStatic *>(child)) {
            if (label++ == 0)
                continue;   // the title band's text
            text->setGeometry(0, ToolkitTheme::TitleHeight() + Scaled(4), m_window->width(),
                              Scaled(26));
            // The counter is already raised here, so 2 means the second label; later ones are
            // hidden.
            text->setVisible(label == 2);
        } else if (auto *button = dynamic_cast<CQvPngButton *>(child)) {
            button->move((m_window->width() - button->width()) / 2,
                         m_window->height() - bottom + (bottom - button->height()) / 2);
        }
    }
    m_video->SetArea(area);
    m_video->Layout().Relayout(false);
}

bool XMainFrameRoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        PlaceVideoArea();
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        m_frame.NoteRoomMinimized(m_window->isMinimized());
    return CWndT<QObject>::eventFilter(watched, event);
}
