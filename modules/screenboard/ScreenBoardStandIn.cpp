/*
 * Exports a drawing board as a C-style create and release pair and forwards its calls to one
 * window, which is built on first need.
 */
#include "ScreenBoardStandIn.h"

#include "ScreenBoardWindow.h"

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

ScreenBoardStandIn::ScreenBoardStandIn(PFN_ScreenBoardCommand callback, float scale)
    : m_callback(callback), m_fScale(scale)
{
}

// Defined here because the header only forward-declares the window, and unique_ptr needs the full
// type to delete it.
ScreenBoardStandIn::~ScreenBoardStandIn() = default;

ScreenBoardWindow &ScreenBoardStandIn::Window()
{
    if (!m_window)
        m_window = std::make_unique<ScreenBoardWindow>(m_callback, m_fScale);
    return *m_window;
}

void ScreenBoardStandIn::Show(bool show)
{
    Window().ShowBoard(show);
}

std::uint8_t ScreenBoardStandIn::IsShown()
{
    // Asks without calling Window(), so a query does not create the window.
    return m_window && m_window->isVisible() ? 1 : 0;
}

void ScreenBoardStandIn::SetAreaRect(const BoardRect *screenRect, int index)
{
    if (!screenRect)
        return;
    // The right and bottom edges are exclusive, while QRect's corners are inclusive: left 10 and
    // right 110 become columns 10 to 109, width 100.
    Window().SetAreaRect(index, QRect(QPoint(screenRect->left, screenRect->top),
                                      QPoint(screenRect->right - 1, screenRect->bottom - 1)));
}

// The board lives on the caller's (UI) thread: it is a window.
QV_EXPORT IScreenBoard *DAZavuveZovud_Create(PFN_ScreenBoardCommand callback, float scale,
                                             int /*language*/, const BoardFont * /*font*/)
{
    return new ScreenBoardStandIn(callback, scale);
}

QV_EXPORT void DAZavuveZovud_Release(IScreenBoard *board)
{
    delete static_cast<ScreenBoardStandIn *>(board);
}
