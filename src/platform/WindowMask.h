#pragma once

// Whether the windowing system shows a top-level window only where its mask lets it: X11 (Qt
// asks for the SHAPE extension itself), Wayland, Windows and macOS. The offscreen and minimal
// platforms keep no shapes and warn at every mask set, so a window that can do without one
// (a tip that slides by resizing) does there.
bool WindowMasksShapeWindows();
