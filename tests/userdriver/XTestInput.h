#pragma once

#include "IUserInput.h"

#include <xcb/xcb.h>

#include <vector>

// Real X input through the XTest extension on a connection of its own to the display: the
// server routes it as it routes a user's, so the window manager, focus, grabs and tooltips
// are in the path.
class XTestInput : public IUserInput
{
public:
    XTestInput();
    ~XTestInput() override;

    XTestInput(const XTestInput &) = delete;
    XTestInput &operator=(const XTestInput &) = delete;

    // False when the display cannot be opened or has no XTest.
    bool Open(const char *display);

    void MoveTo(const QPoint &global) override;
    void Press(Qt::MouseButton button) override;
    void Release(Qt::MouseButton button) override;
    void DoubleClick(Qt::MouseButton button) override;
    bool Key(unsigned keySymbol, bool press) override;
    QImage Look(const QRect &global) override;
    QPoint Pointer() override;
    QRect WindowOnScreen(WId window, const QRect &believed) override;
    QString WindowState(WId window) override;
    void Flush() override;

private:
    void Fake(uint8_t type, uint8_t detail, int x = 0, int y = 0);
    // The key code and whether Shift is needed for the symbol; 0 when none.
    uint8_t KeyCode(unsigned keySymbol, bool *shift) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_minKeyCode = 0;
    uint8_t m_symbolsPerCode = 0;
    std::vector<uint32_t> m_symbols;
};
