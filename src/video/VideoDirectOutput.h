#pragma once

#include "media/VideoPictureSlots.h"

#include <QImage>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTimer>

#include <memory>
#include <vector>

class CXRequestFence;
class CXShmPicture;
class IVideoPicture;
class QWidget;
struct xcb_connection_t;

// Puts a video window's pictures on an X screen past Qt's backing store: each picture is
// converted into memory shared with the X server, at the size the window shows it, and put
// into the window's X window as a whole image of its own. Flushed from the backing store, it
// would be a part of the top-level's wide image, which the server copies half again as slowly.
//
// The window's own children over the picture (its name, the speaking mark, the camera buttons)
// are drawn into it, and only the part that no other widget covers is put: the widgets stacked
// over the window keep what Qt drew. A repaint of the window draws the latest picture put
// (Latest, unless the children were drawn into it) into the backing store, and once the
// pictures stop for a while the window repaints its picture, so that what Qt flushes later
// (after a menu closed over it) is the picture last shown.
//
// The window's two pictures (CVideoPictureSlots) are lent to the thread that decodes its
// stream, which converts into a free one; a picture that comes unconverted (none was free) is
// converted here. A picture is free again once it is not the latest and the server has carried
// out its last put (the top-level window's CXRequestFence tells). A picture comes the old way
// (Show false: the caller repaints) off X, on a scaled screen, while the window is not exposed,
// or while the server has not carried out the puts of both.
class CVideoDirectOutput
{
public:
    explicit CVideoDirectOutput(QWidget &window);
    ~CVideoDirectOutput();

    CVideoDirectOutput(const CVideoDirectOutput &) = delete;
    CVideoDirectOutput &operator=(const CVideoDirectOutput &) = delete;

    // Whether pictures can go this way here: Qt draws on an X server.
    static bool Available();

    // The pictures to lend to the thread that decodes the window's stream; null when pictures
    // cannot go this way.
    std::shared_ptr<CVideoPictureSlots> Slots() const;

    // Puts `picture` on the screen at `target` (the window's picture rectangle): `converted`
    // when it holds the picture at the target's size, else converted here. False when it went
    // nowhere and the window is to repaint it itself.
    bool Show(const IVideoPicture &picture, const QRect &target,
              std::shared_ptr<CVideoPictureSlots::Loan> converted = {});
    // The latest picture put, when it was made from `picture` at `size`; null otherwise.
    const QImage *Latest(const IVideoPicture *picture, QSize size) const;
    // The window shows another source or nothing: the latest picture is not its any more.
    void Forget();

    // How long after the last picture put the window repaints it.
    static constexpr int kSettleMs = 250;

    // The part of `target` (in `window`'s coordinates) that no other widget covers inside the
    // widget `native`, whose X window the picture is put into: not the window's own children,
    // nor the siblings stacked above it or above any of its parents up to `native`; clipped
    // to each of them. In `native`'s coordinates, with the offset from `window`'s.
    static QRegion UncoveredPart(const QWidget &window, const QRect &target,
                                 const QWidget *native, QPoint *offset);

private:
    // Ends the loans of the pictures the server has read that are not the latest.
    void GiveBackRead(CXRequestFence &fence);
    // The latest picture is not shown any more: its loan ends once the server has read it.
    void RetireLatest();
    // The fence of `native`'s top-level window, made when it has none.
    CXRequestFence &FenceOf(QWidget *native);

    QWidget &m_window;
    xcb_connection_t *const m_connection;     // Qt's, null off X
    std::shared_ptr<CVideoPictureSlots> m_slots;
    QPointer<CXRequestFence> m_fence;         // the top-level window's, as last looked up
    std::shared_ptr<CVideoPictureSlots::Loan> m_latest;
    std::vector<std::shared_ptr<CVideoPictureSlots::Loan>> m_read;  // put, maybe still read
    const IVideoPicture *m_latestSource = nullptr;
    QRect m_latestTarget;
    QTimer m_settle;
    bool m_refused = false;
    bool m_shown = false;
    bool m_convertedAhead = false;   // a picture came converted (logged once)
    bool m_latestMarked = false;   // the window's marks are drawn into the latest picture
};
