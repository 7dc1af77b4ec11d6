/*
 * Ties one room window to a video area object built on that window's layout manager, or on null
 * when no window is given.
 */
#include "controller/XMainFrameRoom.h"

#include "controller/XMainFrame.h"
#include "controller/XMainFrameVideo.h"
#include "room/QVClientDlg.h"

XMainFrameRoom::XMainFrameRoom(XMainFrame &frame, CQVClientDlg *window)
    : m_frame(frame), m_window(window),
      m_video(std::make_unique<XMainFrameVideo>(frame,
                                                window ? &window->GetLayoutManager() : nullptr))
{
}

XMainFrameRoom::~XMainFrameRoom()
{
    m_video.reset();
}
