#pragma once

// Whether the windowing system shows a top-level window only where its mask lets it: X11 (Qt
// asks for the SHAPE extension itself), Windows and macOS. A Wayland compositor takes a mask as
// the window's input region only and shows the whole window; the offscreen and minimal
// platforms keep no shapes and warn at every mask set. There a window that can do without a
// mask (a tip that slides by resizing) does.
bool WindowMasksShapeWindows();
