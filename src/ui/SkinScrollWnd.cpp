/*
 * Wraps a scroll area in a frame that clips away the area's own scroll bars and shows skinned ones
 * in their place. The view's bars remain the source of truth: their signals reach the skinned bars
 * through SyncBar, and scroll messages from the skinned bars drive them through OnScroll. Showing,
 * hiding or a range change posts UM_DESTMOVE, which leads to Relayout. m_bOperation stops SyncBar
 * from writing back while OnScroll or Relayout is at work.
 */
#include "ui/SkinScrollWnd.h"

#include "foundation/DisplayScale.h"
#include "ui/SkinScrollBar.h"
#include "ui/ToolkitMessages.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kCornerColumn = 8;

QScrollBar *ViewBar(QAbstractScrollArea *view, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? view->horizontalScrollBar() : view->verticalScrollBar();
}

} // namespace

CSkinScrollWnd::CSkinScrollWnd(QWidget *parent) : CWndT<QWidget>(parent)
{
    setObjectName(QStringLiteral("SkinScrollBarFrame"));
    OnMessage(WM_VSCROLL, &CSkinScrollWnd::OnScroll);
    OnMessage(WM_HSCROLL, &CSkinScrollWnd::OnScroll);
    OnMessage(UM_DESTMOVE, &CSkinScrollWnd::OnDestMove);
}

CSkinScrollWnd::~CSkinScrollWnd()
{
    // The view dies with the frame; its signals must not reach a half-destroyed frame.
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
}

SCROLLINFO CSkinScrollWnd::InfoFromScrollBar(const QScrollBar *bar)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    const int page = std::max(1, bar->pageStep());
    si.nMin = bar->minimum();
    // Qt's maximum is the last position, while nMax is the last unit of content. Maximum 80 with
    // page 20 gives nMax 99, from which the geometry gets back 99 - 20 + 1 = 80.
    si.nMax = bar->maximum() + page - 1;
    si.nPage = UINT(page);
    si.nPos = bar->value();
    return si;
}

CSkinScrollWnd *CSkinScrollWnd::FrameOf(const QAbstractScrollArea *view)
{
    if (!view || !view->parentWidget())
        return nullptr;
    QWidget *limit = view->parentWidget();
    auto *frame = dynamic_cast<CSkinScrollWnd *>(limit->parentWidget());
    // The cast alone is not enough: the view's parent must be this frame's clip, not some other
    // child of the frame.
    return frame && frame->m_pLimit == limit ? frame : nullptr;
}

BOOL CSkinScrollWnd::SkinWindow(QAbstractScrollArea *view, const QImage *skin)
{
    // A frame holds one view at a time; a second is refused until Unskin.
    if (!view || m_pView)
        return FALSE;
    m_pView = view;
    QWidget *parent = view->parentWidget();
    // Read before the reparenting below, which hides the view. Asking relative to the parent gives
    // the view's own state even while the parent is hidden.
    const bool visible = parent ? view->isVisibleTo(parent) : view->isVisible();

    m_pSkin = skin;
    m_pLimit = new QWidget(this);
    m_pLimit->setObjectName(QStringLiteral("LIMIT"));
    m_pHorz = new CSkinScrollBar(Qt::Horizontal, this);
    m_pVert = new CSkinScrollBar(Qt::Vertical, this);
    m_pHorz->hide();
    m_pVert->hide();
    m_pHorz->SetBitmap(skin);
    m_pVert->SetBitmap(skin);
    // Asks the bar and not the argument, since SetBitmap may have refused the skin. Cells of 30
    // pixels with multiple 2 and a factor of 1.5 give 30 * 1.5 / 2 = 22.5, cut to 22.
    m_nBarWidth =
        m_pVert->GetBitmap()
            ? static_cast<int>(m_pVert->CellPixels() * g_fExchangePW / m_pVert->BitmapScale())
            : m_pVert->Thickness();

    // The frame takes the view's border; the view inside draws none.
    m_nOldFrameShape = view->frameShape();
    // Whatever frame style the view had, it becomes a one-pixel line painted by this frame; Unskin
    // restores the old shape.
    m_nBorder = view->frameShape() == QFrame::NoFrame ? 0 : 1;
    view->setFrameShape(QFrame::NoFrame);

    const QRect r = view->geometry();
    if (parent) {
        setParent(parent);
        // The swap must happen while the view is still in the parent's layout, because a layout
        // drops a widget that is moved to another parent. The returned layout item belongs to the
        // caller, hence the delete.
        if (parent->layout())
            delete parent->layout()->replaceWidget(view, this);
    }
    setGeometry(r);
    view->setParent(m_pLimit);
    // Changing the parent hid the view, so it is shown again inside the clip; the frame's own
    // visibility now decides whether it is seen.
    view->show();
    m_pLimit->show();

    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar *bar = ViewBar(view, o);
        // The view's own bars stay; they are clipped out of sight. Their coming and going
        // tells which skinned bars to show.
        bar->installEventFilter(this);
        // The bar's state is copied at once, but the relayout is posted so that it runs after the
        // view has finished its own update.
        m_connections << connect(bar, &QAbstractSlider::rangeChanged, this, [this, o] {
            SyncBar(o);
            PostMessage(UM_DESTMOVE);
        });
        m_connections << connect(bar, &QAbstractSlider::valueChanged, this,
                                 [this, o] { SyncBar(o); });
        SyncBar(o);
    }
    // A frame without its view has no purpose, so it goes too, once control is back in the event
    // loop.
    m_connections << connect(view, &QObject::destroyed, this, [this] { deleteLater(); });

    Relayout();
    setVisible(visible);
    return TRUE;
}

void CSkinScrollWnd::Unskin()
{
    QAbstractScrollArea *view = m_pView;
    if (!view)
        return;
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
    // Cleared before the view moves, so that SyncBar, Relayout and the event filter do nothing
    // during the handover. The local pointer carries the view from here on. The frame is only
    // hidden at the end; deleting it is left to the caller.
    m_pView = nullptr;

    QWidget *parent = parentWidget();
    const QRect r = geometry();
    const bool visible = parent ? isVisibleTo(parent) : isVisible();
    view->setParent(parent);
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(this, view);
    view->setGeometry(r);
    view->setFrameShape(QFrame::Shape(m_nOldFrameShape));
    view->horizontalScrollBar()->removeEventFilter(this);
    view->verticalScrollBar()->removeEventFilter(this);
    view->setVisible(visible);
    hide();
}

bool CSkinScrollWnd::BarWanted(Qt::Orientation orientation) const
{
    // Relative to the view, so the answer holds even while the view or the frame is hidden.
    return m_pView && ViewBar(m_pView, orientation)->isVisibleTo(m_pView);
}

bool CSkinScrollWnd::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && m_pView &&
        (watched == m_pView->horizontalScrollBar() || watched == m_pView->verticalScrollBar()))
        PostMessage(UM_DESTMOVE);
    return QWidget::eventFilter(watched, event);
}

void CSkinScrollWnd::SyncBar(Qt::Orientation orientation)
{
    if (!m_pView || m_bOperation)
        return;
    CSkinScrollBar *bar = orientation == Qt::Horizontal ? m_pHorz : m_pVert;
    // During a drag the skinned bar keeps its own state, or the thumb would jump under the
    // pointer.
    if (bar->IsDragging())
        return;
    const QScrollBar *real = ViewBar(m_pView, orientation);
    const SCROLLINFO si = InfoFromScrollBar(real);
    const SCROLLINFO &own = bar->ScrollInfo();
    if (si.nMin != own.nMin || si.nMax != own.nMax || si.nPage != own.nPage || si.nPos != own.nPos)
        bar->SetScrollInfo(si, true);
    bar->setEnabled(real->maximum() > real->minimum());
}

LRESULT CSkinScrollWnd::OnScroll(const Message &message)
{
    if (!m_pView)
        return 0;
    const bool vertical = message.message == WM_VSCROLL;
    CSkinScrollBar *bar = vertical ? m_pVert : m_pHorz;
    QScrollBar *real = ViewBar(m_pView, vertical ? Qt::Vertical : Qt::Horizontal);
    const int code = LOWORD(message.wParam);

    // Moving the real bar emits valueChanged; the flag keeps SyncBar out of it, and the state is
    // copied once below.
    m_bOperation = true;
    switch (code) {
    case SB_LINEUP:
        real->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case SB_LINEDOWN:
        real->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case SB_PAGEUP:
        real->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case SB_PAGEDOWN:
        real->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The bar's own record carries the whole position; the message word holds 16 bits.
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        bar->GetScrollInfo(si);
        // The high word is only a fallback: position 70000 would arrive in it as 4464.
        real->setValue(si.nTrackPos != -1 ? si.nTrackPos : int(HIWORD(message.wParam)));
        break;
    }
    default:
        break;
    }
    m_bOperation = false;

    // While the thumb is being tracked, the bar stays in charge of its position; after any other
    // code it takes what the real bar settled on.
    if (code != SB_THUMBTRACK)
        bar->SetScrollInfo(InfoFromScrollBar(real), true);
    return 0;
}

LRESULT CSkinScrollWnd::OnDestMove(WPARAM, LPARAM)
{
    Relayout();
    return 0;
}

// Cuts the bar strips off the clip first, then fits the view, the bars and the corner to what is
// left. For a 200 by 100 frame with border 1, both bars 15 wide and left-to-right layout, the clip
// is 183 by 83 at (1, 1), the vertical bar starts at x 184 and the horizontal one at y 84.
void CSkinScrollWnd::Relayout()
{
    if (!m_pView || !m_pLimit)
        return;
    m_bOperation = true;
    const bool vert = BarWanted(Qt::Vertical);
    const bool horz = BarWanted(Qt::Horizontal);
    const bool left = m_pView->layoutDirection() == Qt::RightToLeft;
    const int b = m_nBarWidth;

    QRect limit = rect().adjusted(m_nBorder, m_nBorder, -m_nBorder, -m_nBorder);
    if (horz)
        limit.setBottom(limit.bottom() - b);
    if (vert && !left)
        limit.setRight(limit.right() - b);
    if (vert && left)
        limit.setLeft(limit.left() + b);
    m_pLimit->setGeometry(limit);
    // The view is larger than its clip by its own bars, which fall outside.
    const int ownV = vert ? m_pView->verticalScrollBar()->sizeHint().width() : 0;
    const int ownH = horz ? m_pView->horizontalScrollBar()->sizeHint().height() : 0;
    // In right-to-left layout the view's vertical bar is on its left, so the view is shifted left
    // by that width to push the bar out of the clip.
    m_pView->setGeometry(left ? -ownV : 0, 0, std::max(0, limit.width()) + ownV,
                         std::max(0, limit.height()) + ownH);

    if (vert) {
        const int x = left ? limit.left() - b : limit.right() + 1;
        m_pVert->setGeometry(x, limit.top(), b, limit.height());
    }
    m_pVert->setVisible(vert);
    if (horz)
        m_pHorz->setGeometry(limit.left(), limit.bottom() + 1, limit.width(), b);
    m_pHorz->setVisible(horz);
    m_nCorner = vert && horz ? (left ? 1 : 2) : 0;
    m_bOperation = false;
    // Resizing the view may have changed its range while the bars were being placed.
    SyncBar(Qt::Horizontal);
    SyncBar(Qt::Vertical);
    update();
}

void CSkinScrollWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CSkinScrollWnd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_nBorder > 0) {
        painter.setPen(QColor(130, 135, 144));
        // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's size,
        // so it is shrunk to stay inside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_nCorner == 0 || !m_pLimit)
        return;
    const QRect limit = m_pLimit->geometry();
    const int b = m_nBarWidth;
    const QRect square = m_nCorner == 2 ? QRect(limit.right() + 1, limit.bottom() + 1, b, b)
                                        : QRect(limit.left() - b, limit.bottom() + 1, b, b);
    const QImage *skin = m_pVert ? m_pVert->GetBitmap() : nullptr;
    if (skin) {
        const int c = m_pVert->CellPixels();
        // In the corner column the row selects the side and not a hover state: row 0 for the right
        // corner, row 1 for the left. The cell is scaled to the bar width.
        const int row = m_nCorner == 2 ? 0 : 1;
        painter.drawImage(square, *skin, QRect(kCornerColumn * c, row * c, c, c));
    } else {
        painter.fillRect(square, QColor(232, 232, 232));
    }
}
