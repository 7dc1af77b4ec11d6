#pragma once

#include "support/PictureCheck.h"

#include "room/DlgControlBar.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/DlgVideo.h"

namespace Picture {

// Saves the room window's picture and checks its frame: the control bar across the top, the
// participant panel at the right, the status bar under the video area, each showing its
// buttons or texts. Returns the picture for the test's own checks.
inline QImage RoomShot(CQVClientDlg &room, const QString &name)
{
    const QImage shot = Shot(room, name);
    const QRect bar = RectIn(room.GetControlBar(), &room);
    const QRect status = RectIn(room.GetStatusBar(), &room);
    const QRect list = RectIn(room.GetUserList(), &room);
    for (const QRect &panel : {bar, status, list}) {
        EXPECT_TRUE(shot.rect().contains(panel)) << qPrintable(Describe(panel));
        EXPECT_TRUE(ShowsDetail(shot, panel, 3));
    }
    EXPECT_LT(bar.bottom(), status.top());
    EXPECT_GE(list.left(), status.right());
    return shot;
}

// Where a video window draws its participant's picture in the room's picture: without the bars
// that keep the picture's shape in a window of another shape.
inline QRect PictureIn(const CDlgVideo *window, const QWidget *room)
{
    return window->GetPictureRect().translated(RectIn(window, room).topLeft());
}

} // namespace Picture
