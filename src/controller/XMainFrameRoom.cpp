#include "core/XMainFrameRoom.h"

#include "core/QVClientDlg.h"
#include "core/XMainFrame.h"
#include "core/XMainFrameVideo.h"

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
