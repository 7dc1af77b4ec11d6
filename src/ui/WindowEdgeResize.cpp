/*
 * Lets the user size a window by a band just inside its border. One event filter serves two
 * objects: the widget's events tell when its native window appears or hides, and the native
 * window's events drive the pointer shape and start the resize. EdgesAt answers for both the shape
 * and the press, so the two agree. The shape is an override cursor of the whole application, which
 * ShowShape sets and takes back.
 */
#include "ui/WindowEdgeResize.h"

#include "foundation/DisplayScale.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

CWindowEdgeResize::CWindowEdgeResize(QWidget *window) : QObject(window), m_window(window)
{
    // The native window exists once the widget is shown; it is watched from then on.
    window->installEventFilter(this);
    Attach();
}

CWindowEdgeResize::~CWindowEdgeResize()
{
    // The override cursor belongs to the application and would outlast this object if left set.
    ShowShape({});
}

Qt::Edges CWindowEdgeResize::EdgesAt(const QPoint &pos, const QSize &size, int band)
{
    // With a band of 5 in a window 200 wide, x up to 4 is left and x from 195 is right. Left and
    // top are tested first, so opposite edges never come out together.
    Qt::Edges edges;
    if (pos.x() < band)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= size.width() - band)
        edges |= Qt::RightEdge;
    if (pos.y() < band)
        edges |= Qt::TopEdge;
    else if (pos.y() >= size.height() - band)
        edges |= Qt::BottomEdge;
    return edges;
}

int CWindowEdgeResize::Band() const
{
    return std::max(4, Scaled(5));
}

void CWindowEdgeResize::Attach()
{
    // The handle pointer clears itself when the native window is deleted, so a recreated one is
    // picked up at the next Show or WinIdChange.
    if (!m_window || m_handle)
        return;
    if (QWindow *handle = m_window->windowHandle()) {
        m_handle = handle;
        // Before the widgets of the window see the pointer.
        handle->installEventFilter(this);
    }
}

void CWindowEdgeResize::ShowShape(Qt::Edges edges)
{
    if (edges == m_shown)
        return;
    m_shown = edges;
    // Override cursors stack up, so the old shape is popped before another is pushed.
    if (m_bOverride) {
        QGuiApplication::restoreOverrideCursor();
        m_bOverride = false;
    }
    if (!edges)
        return;
    Qt::CursorShape shape = Qt::SizeAllCursor;
    if (edges == Qt::LeftEdge || edges == Qt::RightEdge)
        shape = Qt::SizeHorCursor;
    else if (edges == Qt::TopEdge || edges == Qt::BottomEdge)
        shape = Qt::SizeVerCursor;
    else if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else
        shape = Qt::SizeBDiagCursor;
    QGuiApplication::setOverrideCursor(shape);
    m_bOverride = true;
}

bool CWindowEdgeResize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            Attach();
        else if (event->type() == QEvent::Hide)
            ShowShape({});
        return false;
    }
    if (watched != m_handle || !m_window)
        return false;
    const bool sizable = !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                         && m_window->minimumSize() != m_window->maximumSize();
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() != Qt::NoButton)
            break;
        ShowShape(sizable ? EdgesAt(mouse->position().toPoint(), m_window->size(), Band())
                          : Qt::Edges());
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!sizable || mouse->button() != Qt::LeftButton)
            break;
        const Qt::Edges edges = EdgesAt(mouse->position().toPoint(), m_window->size(), Band());
        // The press is swallowed only if the platform took over the resize; otherwise it goes on
        // to the widgets.
        if (edges && m_handle->startSystemResize(edges)) {
            ShowShape({});
            return true;
        }
        break;
    }
    case QEvent::Leave:
        ShowShape({});
        break;
    default:
        break;
    }
    return false;
}
