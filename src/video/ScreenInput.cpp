/*
 * Builds remote-control messages from mouse, wheel and key input and translates Qt keys into
 * virtual-key codes. Mouse, Wheel and Key fill the same m_pending and return a copy, so a field
 * that one of them does not set keeps its value from the call before. The last point and message
 * are remembered apart from it to hold back mouse repeats. VirtualKey uses no state; its result is
 * what Key expects, with 0 meaning that nothing is sent.
 */
#include "video/ScreenInput.h"

#include <Qt>

#include <array>
#include <utility>

std::optional<ScreenControlMessage> CScreenInput::Mouse(std::uint16_t message, std::int32_t x,
                                                        std::int32_t y)
{
    if (!m_enabled)
        return std::nullopt;
    m_pending.kind = ScreenControl::kKindMouse;
    m_pending.message = message;
    m_pending.first = x;
    m_pending.second = y;
    // Compared before the last values are overwritten. They start at -1, so the first point inside
    // the picture never counts as a repeat.
    const bool repeat = x == m_lastX && y == m_lastY && message == m_lastMessage;
    m_lastX = x;
    m_lastY = y;
    m_lastMessage = message;
    // A negative point is not sent but has already been remembered, so the next valid point
    // differs from it and goes out.
    if (repeat || x < 0 || y < 0)
        return std::nullopt;
    return m_pending;
}

std::optional<ScreenControlMessage> CScreenInput::Wheel(bool up)
{
    if (!m_enabled)
        return std::nullopt;
    // The second value stays that of the message before.
    m_pending.kind = ScreenControl::kKindMouse;
    m_pending.message = ScreenControl::kWheel;
    m_pending.first = up ? 1 : 0;
    // Makes the next mouse message differ from the last one, so a move at an unchanged point is
    // sent again after a wheel turn. Key leaves this field alone, so a key press does not end the
    // holding back of repeats.
    m_lastMessage = ScreenControl::kWheel;
    return m_pending;
}

std::optional<ScreenControlMessage> CScreenInput::Key(bool down, std::uint32_t virtualKey)
{
    if (!m_enabled || virtualKey == 0)
        return std::nullopt;
    m_pending.kind = ScreenControl::kKindKeyboard;
    m_pending.message = down ? ScreenControl::kKeyDown : ScreenControl::kKeyUp;
    m_pending.first = std::int32_t(virtualKey);
    return m_pending;
}

std::uint32_t CScreenInput::VirtualKey(int qtKey)
{
    // Letters, digits and function keys are consecutive in both numberings, so an offset is
    // enough: Key_C gives 0x41 + 2 = 0x43 and Key_F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return std::uint32_t(0x41 + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return std::uint32_t(0x30 + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return std::uint32_t(0x70 + (qtKey - Qt::Key_F1));
    // Shifted symbols travel as the key that makes them; the shift key goes on its own.
    static constexpr std::array<std::pair<int, std::uint32_t>, 61> kTable{{
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},
        {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},      {Qt::Key_Shift, 0x10},
        {Qt::Key_Control, 0x11},   {Qt::Key_Alt, 0x12},        {Qt::Key_Pause, 0x13},
        {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},
        {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},   {Qt::Key_End, 0x23},
        {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},       {Qt::Key_Up, 0x26},
        {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},       {Qt::Key_Print, 0x2C},
        {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},     {Qt::Key_Meta, 0x5B},
        {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},    {Qt::Key_ScrollLock, 0x91},
        {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},
        {Qt::Key_Plus, 0xBB},      {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},
        {Qt::Key_Minus, 0xBD},     {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE},
        {Qt::Key_Greater, 0xBE},   {Qt::Key_Slash, 0xBF},      {Qt::Key_Question, 0xBF},
        {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
        {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},
        {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
        {Qt::Key_QuoteDbl, 0xDE},  {Qt::Key_Exclam, 0x31},     {Qt::Key_At, 0x32},
        {Qt::Key_NumberSign, 0x33}, {Qt::Key_Dollar, 0x34},    {Qt::Key_Percent, 0x35},
        {Qt::Key_AsciiCircum, 0x36}, {Qt::Key_Ampersand, 0x37}, {Qt::Key_Asterisk, 0x38},
        {Qt::Key_ParenLeft, 0x39}, {Qt::Key_ParenRight, 0x30}, {Qt::Key_AltGr, 0x12},
        {Qt::Key_Clear, 0x0C},
    }};
    // The symbol pairs follow the US keyboard: Key_At and Key_2 both give 0x32. The array's size
    // is written out, so it must grow with each added pair or the table no longer compiles.
    for (const auto &[key, code] : kTable) {
        if (key == qtKey)
            return code;
    }
    return 0;
}
