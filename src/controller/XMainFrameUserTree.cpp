// What the participant panel asks of the controller beyond the room's own calls.
#include "controller/XMainFrame.h"

#include "controller/XMainFrameVideo.h"
#include "room/DlgUserList.h"
#include "video/XLayoutManager.h"

bool XMainFrame::IsMediaShown(uint16_t mediaId) const
{
    XMainFrameVideo *video = GetVideo();
    return video && video->Layout().IndexOfMediaId(0, mediaId) >= 0;
}

void XMainFrame::UserListSetRight(uint16_t userId, uint32_t value, uint8_t state)
{
    if (CDlgUserList *list = RoomUserList())
        list->UpdateUserRight(userId, value + 10, state);
}
