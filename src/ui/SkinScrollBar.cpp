/*
 * Draws a scroll bar from a skin image or in plain colours and turns mouse input into scroll
 * messages for the parent. m_si holds the range, page and position; a fresh geometry object built
 * from it answers hit tests, part rectangles and drag positions. The mouse is in one of three
 * states: dragging the thumb (m_bDrag), holding an arrow or the track (m_nClickPart) or hovering.
 * The bar does not move nPos by itself: the parent answers a message by calling SetScrollInfo.
 */
#include "ui/SkinScrollBar.h"

#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCapPixels = 3; // thumb ends that are copied, not stretched

// Column of a part within its group of four cells. Both track halves share the last column, and
// CellRect adds 4 for a horizontal bar.
int ColumnOf(int part)
{
    switch (part) {
    case SB_LINEUP:
        return 0;
    case SB_LINEDOWN:
        return 1;
    case SB_THUMBTRACK:
        return 2;
    default:
        return 3;
    }
}

bool IsArrow(int part)
{
    return part == SB_LINEUP || part == SB_LINEDOWN;
}

} // namespace

CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, QWidget *parent)
    : CWndT<QWidget>(parent), m_orientation(orientation)
{
    // Without tracking, Qt reports moves only while a button is down, and the hover look would not
    // follow the pointer.
    setMouseTracking(true);
}

// Keeps the pointer without copying, so the image must outlive its use here. Null or an empty
// image selects the plain look and still returns TRUE; FALSE means the cells were too small and
// the plain look was taken instead.
BOOL CSkinScrollBar::SetBitmap(const QImage *skin)
{
    const bool refused = skin && !skin->isNull() && skin->width() / 9 < kCellSide;
    if (refused) {
        QV_LOG_WARN("scroll-bar skin %dx%d has cells below %d pixels", skin->width(),
                    skin->height(), kCellSide);
        skin = nullptr;
    }
    m_pSkin = (skin && !skin->isNull()) ? skin : nullptr;
    if (m_pSkin) {
        // The width check above makes the scale at least 1, so the division below cannot be by
        // zero. Cells twice as large as kCellSide give scale 2 and bring m_nCell back to
        // kCellSide.
        m_nCellPixels = m_pSkin->width() / 9;
        m_nBitmapScale = m_nCellPixels / kCellSide;
        m_nCell = m_nCellPixels / m_nBitmapScale;
    } else {
        m_nCellPixels = kCellSide;
        m_nBitmapScale = 1;
        m_nCell = kCellSide;
    }
    // Must follow the cell fields, because Thickness reads m_nCell.
    const int thick = m_pSkin ? m_nCellPixels : Thickness();
    QRect r = geometry();
    if (IsVertical())
        r.setWidth(thick);
    else
        r.setHeight(thick);
    setGeometry(r);
    update();
    return refused ? FALSE : TRUE;
}

// Takes over only the fields named in the mask and sends no message, so the parent can call it
// while handling one. nTrackPos is not taken from the caller, since it belongs to the drag.
void CSkinScrollBar::SetScrollInfo(const SCROLLINFO &info, bool redraw)
{
    if (info.fMask & SIF_RANGE) {
        m_si.nMin = info.nMin;
        m_si.nMax = info.nMax;
    }
    if (info.fMask & SIF_PAGE)
        m_si.nPage = info.nPage;
    if (info.fMask & SIF_POS)
        m_si.nPos = info.nPos;
    if (redraw)
        update();
}

void CSkinScrollBar::GetScrollInfo(SCROLLINFO &info) const
{
    if (info.fMask & SIF_RANGE) {
        info.nMin = m_si.nMin;
        info.nMax = m_si.nMax;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = m_si.nPage;
    if (info.fMask & SIF_POS)
        info.nPos = m_si.nPos;
    // This is -1 except between pressing and releasing the thumb.
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = m_si.nTrackPos;
}

CSkinScrollGeometry CSkinScrollBar::Geometry() const
{
    // Built anew for each call, so it follows a resize or a new range without a cache to refresh.
    return CSkinScrollGeometry(IsVertical() ? height() : width(), m_nCell, g_fExchangePW, m_si);
}

int CSkinScrollBar::Thickness() const
{
    return static_cast<int>(m_nCell * g_fExchangePW);
}

// Returns the scroll code of the part, or a negative number when there is none. Only the
// coordinate along the bar counts, so callers that care about the other direction test the
// rectangle themselves.
int CSkinScrollBar::HitTest(const QPoint &point) const
{
    return Geometry().HitTest(Along(point));
}

QRect CSkinScrollBar::PartRect(int part, bool drawing) const
{
    const CSkinScrollGeometry geo = Geometry();
    const ScrollSpan span = geo.Part(part, drawing);
    if (IsVertical())
        return QRect(0, span.begin, geo.Thickness(), span.Length());
    return QRect(span.begin, 0, span.Length(), geo.Thickness());
}

void CSkinScrollBar::Notify(int code, int pos)
{
    // The message is sent, not posted, so the parent has handled it when this returns. Only 16
    // bits of the position fit: 70000 arrives as 4464. During a drag the parent can read the full
    // value with GetScrollInfo and SIF_TRACKPOS.
    const UINT message = IsVertical() ? WM_VSCROLL : WM_HSCROLL;
    ::SendMessage(NotifyParentHwnd(this), message, MAKEWPARAM(WORD(code), WORD(pos)),
                  reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CSkinScrollBar::RepaintPart(int part)
{
    // A negative part means none, which lets callers pass an old or new hover part unchecked.
    if (part >= 0)
        update(PartRect(part, true));
}

void CSkinScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt = event->position().toPoint();
    m_ptLast = pt;
    const int hit = HitTest(pt);
    // Pressing the thumb sends nothing yet; it records the pointer and position from which the
    // drag is measured.
    if (hit == SB_THUMBTRACK) {
        m_bDrag = true;
        m_ptDrag = pt;
        m_si.nTrackPos = m_si.nPos;
        m_nDragPos = m_si.nPos;
        RepaintPart(SB_THUMBTRACK);
        return;
    }
    if (hit < 0)
        return;
    m_nClickPart = hit;
    // The first step happens at once; the delay timer then separates a single click from a held
    // button.
    Notify(hit, 0);
    SetTimer(kTimerDelay, kRepeatDelayMs);
    m_bPointerOutside = false;
    update();
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    HandleMove(event->position().toPoint());
}

void CSkinScrollBar::HandleMove(const QPoint &point)
{
    m_ptLast = point;
    if (m_bDrag) {
        const CSkinScrollGeometry geo = Geometry();
        // Measured from the start of the drag and not from the last move, so rounding does not add
        // up over many small moves.
        const int pos = geo.DragPosition(m_nDragPos, Along(point) - Along(m_ptDrag));
        if (pos == m_si.nTrackPos)
            return;
        // The old rectangle has to be taken before nTrackPos changes; the union then clears the
        // old place and paints the new one.
        const QRect before = PartRect(SB_THUMBTRACK, true);
        m_si.nTrackPos = pos;
        update(before.united(PartRect(SB_THUMBTRACK, true)));
        Notify(SB_THUMBTRACK, m_si.nTrackPos);
        return;
    }
    // With no part held, only the hover changes, and just the two parts involved are repainted.
    if (m_nClickPart == -1) {
        const int hit = HitTest(point);
        if (hit != m_nHoverPart) {
            const int old = m_nHoverPart;
            m_nHoverPart = hit;
            RepaintPart(old);
            RepaintPart(hit);
        }
        return;
    }
    // Leaving the held part pauses the repeat without ending it. Only arrows look different while
    // the pointer is away, so the track needs no repaint.
    const bool outside = !PartRect(m_nClickPart).contains(point);
    if (outside != m_bPointerOutside) {
        m_bPointerOutside = outside;
        if (IsArrow(m_nClickPart))
            RepaintPart(m_nClickPart);
    }
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt = event->position().toPoint();
    if (m_bDrag) {
        m_bDrag = false;
        Notify(SB_THUMBPOSITION, m_si.nTrackPos);
        Notify(SB_ENDSCROLL, 0);
        // Reset only after both messages, so their handlers can still read the final track
        // position. If the parent has not stored it with SetScrollInfo, nPos is still the old
        // position.
        m_si.nTrackPos = -1;
        m_nHoverPart = rect().contains(pt) ? HitTest(pt) : -1;
        update();
        return;
    }
    if (m_nClickPart != -1) {
        // The delay timer runs until its first tick and the repeat timer after it; m_bAutoRepeat
        // tells which one belongs to this hold.
        KillTimer(m_bAutoRepeat ? kTimerRepeat : kTimerDelay);
        m_bAutoRepeat = false;
        const int part = m_nClickPart;
        m_nClickPart = -1;
        RepaintPart(part);
    }
}

void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click does nothing, as on the system bar.
    event->accept();
}

void CSkinScrollBar::leaveEvent(QEvent *event)
{
    // A point outside the bar clears the hover. A drag or a held part goes on until the button is
    // released.
    if (!m_bDrag && m_nClickPart == -1)
        HandleMove(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

void CSkinScrollBar::OnTimer(UINT_PTR id)
{
    if (id == kTimerDelay) {
        m_bAutoRepeat = true;
        KillTimer(kTimerDelay);
        SetTimer(kTimerRepeat, kRepeatPeriodMs);
        // Changing the id lets the delay tick fall through and make the first repeated step at
        // once.
        id = kTimerRepeat;
    }
    // While the pointer is outside, the step is skipped but the timer keeps running, so scrolling
    // goes on when the pointer returns.
    if (id != kTimerRepeat || m_bPointerOutside || m_nClickPart < 0 || m_nClickPart > 3)
        return;
    const CSkinScrollGeometry geo = Geometry();
    switch (m_nClickPart) {
    case SB_LINEUP:
    case SB_LINEDOWN:
        // A held arrow stops where the range ends.
        if (geo.CanRepeatLine(m_nClickPart))
            Notify(m_nClickPart, 0);
        else
            KillTimer(kTimerRepeat);
        break;
    default:
        // A held track repeats until the thumb has come under the pointer.
        if (PartRect(SB_THUMBTRACK).contains(m_ptLast))
            KillTimer(kTimerRepeat);
        else
            Notify(m_nClickPart, 0);
        break;
    }
}

// Picks the skin row or plain colour: 0 normal, 1 hover, 2 pressed. A held arrow falls back to 0
// while the pointer is off it, arrows show no hover while any part is held, and the track stays at
// 0.
int CSkinScrollBar::RowOf(int part) const
{
    if (part == SB_THUMBTRACK)
        return m_bDrag ? 2 : (m_nHoverPart == part ? 1 : 0);
    if (!IsArrow(part))
        return 0;
    if (m_nClickPart == part)
        return m_bPointerOutside ? 0 : 2;
    return m_nHoverPart == part && m_nClickPart == -1 ? 1 : 0;
}

QRect CSkinScrollBar::CellRect(int part, int row) const
{
    // For cells of 20 pixels, the pressed SB_LINEDOWN of a horizontal bar is column 1 + 4 = 5 in
    // row 2, at (100, 40).
    const int column = ColumnOf(part) + (IsVertical() ? 0 : 4);
    const int c = m_nCellPixels;
    return QRect(column * c, row * c, c, c);
}

void CSkinScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int part : {SB_LINEUP, SB_LINEDOWN, SB_THUMBTRACK, SB_PAGEUP, SB_PAGEDOWN}) {
        if (m_pSkin)
            DrawSkinPart(painter, part, RowOf(part));
        else
            DrawPlainPart(painter, part, RowOf(part));
    }
}

void CSkinScrollBar::DrawSkinPart(QPainter &painter, int part, int row)
{
    const QRect dest = PartRect(part, true);
    if (dest.isEmpty())
        return;
    const QRect src = CellRect(part, row);
    if (part == SB_THUMBTRACK)
        DrawSkinThumb(painter, dest, src);
    else
        painter.drawImage(dest, *m_pSkin, src);
}

void CSkinScrollBar::DrawSkinThumb(QPainter &painter, const QRect &dest, const QRect &src)
{
    if (dest.isEmpty())
        return;
    // The two ends keep their length along the bar and only the middle is stretched, so the
    // thumb's ends are not distorted. A 20-pixel cell on a thumb 40 long stretches its middle 14
    // pixels to 34.
    const int cap = kCapPixels;
    if (IsVertical()) {
        painter.drawImage(QRect(dest.left(), dest.top(), dest.width(), cap), *m_pSkin,
                          QRect(src.left(), src.top(), src.width(), cap));
        // QRect's bottom() is the last pixel inside, hence the + 1 before the cap is taken off.
        painter.drawImage(QRect(dest.left(), dest.bottom() + 1 - cap, dest.width(), cap), *m_pSkin,
                          QRect(src.left(), src.bottom() + 1 - cap, src.width(), cap));
        painter.drawImage(
            QRect(dest.left(), dest.top() + cap, dest.width(), dest.height() - 2 * cap), *m_pSkin,
            QRect(src.left(), src.top() + cap, src.width(), src.height() - 2 * cap));
    } else {
        painter.drawImage(QRect(dest.left(), dest.top(), cap, dest.height()), *m_pSkin,
                          QRect(src.left(), src.top(), cap, src.height()));
        painter.drawImage(QRect(dest.right() + 1 - cap, dest.top(), cap, dest.height()), *m_pSkin,
                          QRect(src.right() + 1 - cap, src.top(), cap, src.height()));
        painter.drawImage(
            QRect(dest.left() + cap, dest.top(), dest.width() - 2 * cap, dest.height()), *m_pSkin,
            QRect(src.left() + cap, src.top(), src.width() - 2 * cap, src.height()));
    }
}

void CSkinScrollBar::DrawPlainPart(QPainter &painter, int part, int row)
{
    const QRect dest = PartRect(part, true);
    if (dest.isEmpty())
        return;
    static const QColor arrowFill[3] = {QColor(232, 232, 232), QColor(214, 214, 214),
                                        QColor(190, 190, 190)};
    static const QColor thumbFill[3] = {QColor(194, 194, 194), QColor(168, 168, 168),
                                        QColor(136, 136, 136)};
    if (part == SB_PAGEUP || part == SB_PAGEDOWN) {
        painter.fillRect(dest, QColor(244, 244, 244));
        return;
    }
    if (part == SB_THUMBTRACK) {
        // The rounded thumb leaves its corners and margin open, so the track colour goes
        // underneath first.
        painter.fillRect(dest, QColor(244, 244, 244));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(thumbFill[row]);
        painter.drawRoundedRect(QRectF(dest).adjusted(2, 2, -2, -2), 3, 3);
        // The same painter draws the parts that follow, so smoothing is switched off again.
        painter.setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    painter.fillRect(dest, arrowFill[row]);
    // A small triangle pointing out of the bar.
    const QPointF c = QRectF(dest).center();
    // The triangle is 2s wide and s deep. An arrow part of 16 by 16 gives s = 4; pointing up, its
    // tip lies 2 above the centre and its base 2 below.
    const qreal s = std::min(dest.width(), dest.height()) / 4.0;
    QPainterPath path;
    const bool first = part == SB_LINEUP;
    if (IsVertical()) {
        const qreal dir = first ? -1 : 1;
        path.moveTo(c.x() - s, c.y() - dir * s / 2);
        path.lineTo(c.x() + s, c.y() - dir * s / 2);
        path.lineTo(c.x(), c.y() + dir * s / 2);
    } else {
        const qreal dir = first ? -1 : 1;
        path.moveTo(c.x() - dir * s / 2, c.y() - s);
        path.lineTo(c.x() - dir * s / 2, c.y() + s);
        path.lineTo(c.x() + dir * s / 2, c.y());
    }
    path.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, isEnabled() ? QColor(96, 96, 96) : QColor(170, 170, 170));
    painter.setRenderHint(QPainter::Antialiasing, false);
}
