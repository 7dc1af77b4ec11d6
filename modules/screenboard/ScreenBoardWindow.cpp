/*
 * Draws freehand strokes over the whole primary screen and leaves holes for the owner's buttons.
 * Whether the desktop composites is settled once, in the constructor, and decides both how
 * ShowBoard prepares and what paintEvent puts beneath the strokes. Mouse events add to the stroke
 * list, and hiding the board empties it.
 */
#include "ScreenBoardWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdio>
#include <string>

ScreenBoardWindow::ScreenBoardWindow(void (*callback)(int), float scale)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_callback(callback)
    , m_fScale(scale > 0 ? scale : 1.0f)
    , m_bComposited(DesktopComposites())
{
    setWindowTitle(QStringLiteral("ScreenBoard"));
    setAttribute(Qt::WA_TranslucentBackground, m_bComposited);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (!m_bComposited)
        std::fprintf(stderr, "[ScreenBoardWindow.cpp:%d] <the X11 desktop has no compositor: "
                             "the board draws over a still picture of the screen>\n", __LINE__);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

bool ScreenBoardWindow::DesktopComposites()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return true; // other platforms draw translucent windows themselves
    xcb_connection_t *c = x11->connection();
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    const std::string name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    // A missing reply is treated like a selection without an owner: no compositor, so the board
    // uses the still picture.
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool composited = owner && owner->owner != XCB_NONE;
    // xcb replies are allocated with malloc and belong to the caller.
    free(owner);
    free(atom);
    return composited;
}

void ScreenBoardWindow::SetAreaRect(int index, const QRect &rect)
{
    // Indexes run from 1 to 4; others are ignored.
    if (index < 1 || index > int(m_areas.size()))
        return;
    m_areas[size_t(index - 1)] = rect;
    UpdateShape();
}

QRect ScreenBoardWindow::AreaRect(int index) const
{
    if (index < 1 || index > int(m_areas.size()))
        return {};
    return m_areas[size_t(index - 1)];
}

void ScreenBoardWindow::UpdateShape()
{
    // The areas are kept in screen coordinates but a mask is relative to the window: with the
    // window at x 1920, an area starting at x 2000 is cut out at x 80. Areas not set yet are empty
    // and cut nothing.
    QRegion shape(rect());
    for (const QRect &area : m_areas) {
        if (!area.isEmpty())
            shape -= QRegion(area.translated(-geometry().topLeft()));
    }
    setMask(shape);
}

void ScreenBoardWindow::ShowBoard(bool on)
{
    if (!on) {
        hide();
        // The next showing starts without strokes, and the still picture's memory is given back.
        m_strokes.clear();
        m_still = QImage();
        return;
    }
    // Grabbed before show(), so a board that was hidden is not part of its own background.
    if (!m_bComposited) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_still = screen->grabWindow(0).toImage();
    }
    UpdateShape();
    show();
    raise();
}

void ScreenBoardWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_bComposited) {
        // Nearly clear: the desktop shows through, and the pointer still lands on the board.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode writes the pixel as it is, alpha 1 of 255, instead of blending it with what
        // was there.
        painter.fillRect(rect(), QColor(0, 0, 0, 1));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (!m_still.isNull()) {
        painter.drawImage(rect(), m_still);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xE0, 0x20, 0x20), 3 * m_fScale, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    for (const QPainterPath &stroke : m_strokes)
        painter.drawPath(stroke);
}

void ScreenBoardWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Each press opens a new path at its point; mouseMoveEvent extends the last one.
    m_strokes.emplace_back(event->position());
    update();
}

void ScreenBoardWindow::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries the held buttons in buttons(), not button(). The list can be empty with
    // the button still down, when Escape cleared it in mid-stroke, and back() needs an element.
    if (!(event->buttons() & Qt::LeftButton) || m_strokes.empty())
        return;
    m_strokes.back().lineTo(event->position());
    update();
}

void ScreenBoardWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape puts the board away; the owner syncs its button.
    if (event->key() == Qt::Key_Escape) {
        // Hidden before the callback runs, so an owner that asks for the state there already finds
        // the board gone.
        ShowBoard(false);
        if (m_callback)
            m_callback(5);
        return;
    }
    QWidget::keyPressEvent(event);
}
