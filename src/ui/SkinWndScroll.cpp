/*
 * Plain functions that find a view's frame through FrameOf and pass the work on to it, so callers
 * need to keep only the view.
 */
#include "ui/SkinWndScroll.h"

#include "ui/SkinScrollWnd.h"

#include <QAbstractScrollArea>

CSkinScrollWnd *SkinWndScroll(QAbstractScrollArea *view, const QImage *skin)
{
    if (!view)
        return nullptr;
    if (CSkinScrollWnd *frame = CSkinScrollWnd::FrameOf(view))
        return frame;
    auto *frame = new CSkinScrollWnd(view->parentWidget());
    frame->SkinWindow(view, skin);
    return frame;
}

BOOL SkinWndScrollShow(QAbstractScrollArea *view, bool show)
{
    CSkinScrollWnd *frame = CSkinScrollWnd::FrameOf(view);
    if (!frame)
        return FALSE;
    // Read before the change, as the caller is told the former state.
    const BOOL was = frame->isVisible() ? TRUE : FALSE;
    frame->setVisible(show);
    return was;
}

void SkinWndScrollMove(QAbstractScrollArea *view, int x, int y, int cx, int cy)
{
    if (CSkinScrollWnd *frame = CSkinScrollWnd::FrameOf(view))
        frame->setGeometry(x, y, cx, cy);
}

BOOL UnskinWndScroll(QAbstractScrollArea *view)
{
    CSkinScrollWnd *frame = CSkinScrollWnd::FrameOf(view);
    if (!frame)
        return TRUE;
    // Must come before the deletion: the view is a descendant of the frame and would be destroyed
    // with it.
    frame->Unskin();
    frame->deleteLater();
    return TRUE;
}
