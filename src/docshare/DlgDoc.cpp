/*
 * Places a document view with its page strip and moves two floating tools along with it.
 * PlaceChildren and PlaceTools only compute rectangles; LayoutChildren and LayoutTools read the
 * current state and apply them. Resizing, showing and moves of the top-level window lead back to
 * these two. Page keys go to the frame, whose listener reports the count and current page back to
 * the strip.
 */
#include "docshare/DlgDoc.h"

#include "docshare/DlgDocControl.h"
#include "docshare/DlgFrame.h"
#include "docshare/DlgToolBox.h"
#include "docshare/IDocWindowHost.h"
#include "foundation/DisplayScale.h"
#include "interfaces/IDocShare.h"

#include <QEvent>
#include <QKeyEvent>

namespace {

// Windows key codes of the page keys.
constexpr int kVkPrior = 33, kVkNext = 34, kVkLeft = 37, kVkRight = 39;

} // namespace

CDlgDoc::CDlgDoc(QWidget *parent) : CLayoutContentWnd(KindDocument, parent)
{
    setFocusPolicy(Qt::ClickFocus);
    m_pStrip = new CDlgDocControl(this);
    m_pStrip->show();
}

CDlgDoc::~CDlgDoc()
{
    // The tools are not owned and float on the screen, so they would stay visible after this
    // window is gone.
    HideTools();
}

void CDlgDoc::SetHost(IDocWindowHost *host)
{
    m_host = host;
    if (m_pStrip)
        m_pStrip->SetHost(host);
}

void CDlgDoc::SetView(IDocView *view)
{
    m_pView = view;
    LayoutChildren();
}

void CDlgDoc::SetTools(CDlgToolBox *toolBox, CDlgFrame *frame)
{
    m_pToolBox = toolBox;
    m_pFrame = frame;
    if (m_pStrip)
        m_pStrip->SetFrame(frame);
    if (frame) {
        // Showing the frame must not take the focus, or the page keys would stop reaching this
        // window.
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
        // The frame may outlive this window, so the listener holds a guarded pointer.
        frame->SetPageListener([doc = QPointer<CDlgDoc>(this)](int count, int current) {
            if (doc) {
                doc->SetPageCount(count);
                doc->SetCurrentPage(current);
            }
        });
    }
    // The top-level window is looked up again on each call, and the filter leaves the old one
    // first.
    if (m_pWatched)
        m_pWatched->removeEventFilter(this);
    m_pWatched = window();
    if (m_pWatched && m_pWatched != this)
        m_pWatched->installEventFilter(this);
    LayoutTools();
}

void CDlgDoc::UpdatePageInfo(bool editable)
{
    if (m_pStrip)
        m_pStrip->SetEditable(editable);
}

void CDlgDoc::SetCurrentPage(int page)
{
    if (m_pStrip)
        m_pStrip->SetCurrentPage(page);
}

void CDlgDoc::SetPageCount(int count)
{
    if (m_pStrip)
        m_pStrip->SetPageCount(count);
}

CDlgDocControl *CDlgDoc::PageStrip() const
{
    return m_pStrip.data();
}

void CDlgDoc::DestroyPageStrip()
{
    // Deleting clears the QPointer, which turns the forwarders above into no-ops.
    delete m_pStrip.data();
}

bool CDlgDoc::IsFullScreen() const
{
    return m_host && m_host->IsRoomFullScreen();
}

bool CDlgDoc::PagingAllowed() const
{
    // Without a room controller paging is allowed.
    return !m_host || m_host->IsDocControlAllowed();
}

CDlgDoc::Children CDlgDoc::PlaceChildren(const QSize &client, bool fullScreen)
{
    const int w = client.width(), h = client.height();
    if (fullScreen)
        return {QRect(), QRect(1, 0, std::max(0, w - 1), h)};
    // At scale 1 a client of 800 by 600 gives a strip of 753 by 37 at x 47, and below it a view of
    // 753 by 563. The left 47 pixels stay free for the tool box.
    const int left = Scaled(47), stripHeight = Scaled(36) + 1;
    return {QRect(left, 0, std::max(0, w - left), stripHeight),
            QRect(left, stripHeight, std::max(0, w - left), std::max(0, h - stripHeight))};
}

CDlgDoc::Tools CDlgDoc::PlaceTools(const QRect &window, bool visible, bool fullScreen,
                                   bool paging)
{
    Tools tools{OffScreen(), false, OffScreen(), false};
    const bool area = window.width() >= kMinClient && window.height() >= kMinClient;
    // In full screen the tool box also needs the right to turn pages; in a normal window it does
    // not.
    if (visible && area && (!fullScreen || paging)) {
        QRect box;
        if (fullScreen)
            box = QRect(window.left() + Scaled(50),
                        (window.height() - Scaled(416)) / 2 + window.top(), Scaled(47),
                        Scaled(416));
        else
            box = QRect(window.left() + 1, window.top() + 21, Scaled(47) - 2,
                        window.height() - 21);
        // A box that would start above the screen's top is not shown: at scale 1, a full-screen
        // height of 400 at top 0 gives (400 - 416) / 2 = -8.
        if (box.top() >= 0) {
            tools.toolBox = box;
            tools.toolBoxShown = true;
        }
    }
    if (fullScreen && visible && area) {
        tools.frame = QRect(window.left() + (window.width() - Scaled(135)) / 2,
                            window.top() + window.height() - Scaled(60), Scaled(135), Scaled(30));
        tools.frameShown = true;
    }
    return tools;
}

void CDlgDoc::LayoutChildren()
{
    // Without a view the strip keeps its place, but the tools are still laid out.
    if (m_pView) {
        const Children place = PlaceChildren(size(), IsFullScreen());
        if (m_pStrip)
            m_pStrip->setGeometry(place.strip);
        const QRect &v = place.view;
        // Move takes edges, not sizes. They are summed here because QRect::right() and bottom()
        // are one less.
        m_pView->Move(v.left(), v.top(), v.left() + v.width(), v.top() + v.height());
    }
    LayoutTools();
}

void CDlgDoc::LayoutTools()
{
    const bool full = IsFullScreen();
    // The tools are placed in screen coordinates, hence the mapping.
    const Tools place = PlaceTools(QRect(mapToGlobal(QPoint(0, 0)), size()), isVisible(), full,
                                   PagingAllowed());
    if (m_pToolBox) {
        m_pToolBox->SetFull(full);
        m_pToolBox->setGeometry(place.toolBox);
        m_pToolBox->ShowTool(place.toolBoxShown ? 4 : 0);
    }
    if (m_pFrame) {
        m_pFrame->setGeometry(place.frame);
        m_pFrame->setVisible(place.frameShown);
    }
}

void CDlgDoc::HideTools()
{
    if (m_pToolBox)
        m_pToolBox->ShowTool(0);
    if (m_pFrame)
        m_pFrame->hide();
}

void CDlgDoc::OnPageKey(int key)
{
    if (PagingAllowed() && m_pFrame)
        m_pFrame->OnPageKey(key);
}

void CDlgDoc::resizeEvent(QResizeEvent *event)
{
    CLayoutContentWnd::resizeEvent(event);
    LayoutChildren();
}

void CDlgDoc::showEvent(QShowEvent *event)
{
    CLayoutContentWnd::showEvent(event);
    LayoutTools();
}

void CDlgDoc::hideEvent(QHideEvent *event)
{
    CLayoutContentWnd::hideEvent(event);
    HideTools();
}

void CDlgDoc::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        OnPageKey(kVkPrior);
        break;
    case Qt::Key_PageDown:
        OnPageKey(kVkNext);
        break;
    case Qt::Key_Left:
        OnPageKey(kVkLeft);
        break;
    case Qt::Key_Right:
        OnPageKey(kVkRight);
        break;
    // Accepted without action, so these keys do not travel on to the parent widget.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        CLayoutContentWnd::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool CDlgDoc::eventFilter(QObject *watched, QEvent *event)
{
    // A child receives no move event when its top-level window moves, so the filter is what keeps
    // the tools beside it.
    if (watched == m_pWatched && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        LayoutTools();
    return CLayoutContentWnd::eventFilter(watched, event);
}
