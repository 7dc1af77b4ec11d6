#pragma once

class QWidget;

// Centres a top-level window on the primary screen's available area (CWnd::CenterWindow for a
// window without an owner). Nothing happens without a screen.
void CenterWindow(QWidget &window);
