#pragma once

#include "platform/WinTypes.h"

class CSkinScrollWnd;
class QAbstractScrollArea;
class QImage;

// Skinned scroll bars round a list, tree or text view. The skin stays owned by the caller.

// Puts skinned bars round the view; a view that has them already keeps its frame.
CSkinScrollWnd *SkinWndScroll(QAbstractScrollArea *view, const QImage *skin);
// Shows or hides the frame of a skinned view; returns whether it was visible, 0 when the
// view is not skinned.
BOOL SkinWndScrollShow(QAbstractScrollArea *view, bool show);
// Moves and sizes a skinned view (through its frame); nothing when it is not skinned.
void SkinWndScrollMove(QAbstractScrollArea *view, int x, int y, int cx, int cy);
// Gives the view back its own bars; TRUE also when it was not skinned.
BOOL UnskinWndScroll(QAbstractScrollArea *view);
