#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a remote screen of `remote` pixels lies in a view window's client area of `client`
// pixels, by fit mode (0 keep the aspect ratio and centre, 1 one to one, scrolled by `scroll`,
// any other value stretch), and which remote pixel a client point names. Drawing and input use
// the same arithmetic, so a click lands on the pixel it shows.
namespace ScreenFit {

// The rectangle the remote picture is drawn into (may reach past the client area in mode 1).
// Empty when either size is empty.
QRect PictureRect(int fitMode, QSize client, QSize remote, QPoint scroll);

// The remote pixel under client point `point`, held inside the remote picture. None when
// either size is empty (nothing is shown, nothing can be named).
std::optional<QPoint> ClientToRemote(int fitMode, QSize client, QSize remote, QPoint scroll,
                                     QPoint point);

} // namespace ScreenFit
