#pragma once

// Whether a compositing manager blends the program's windows with what lies below them, so
// that a window with per-pixel transparency shows as drawn. On X11 a compositing manager owns
// the screen's _NET_WM_CM_S<n> selection; a Wayland desktop always composites; the other
// platforms (offscreen) do not. The answer is the present one: a compositing manager can start
// or stop while the program runs (the X server tells of it, see CCompositingWatch).
bool CompositingManagerRunning();
