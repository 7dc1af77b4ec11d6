#pragma once

#include "interfaces/ScreenControlMessage.h"

#include <cstdint>
#include <optional>

// Turns the viewer's mouse and keyboard into remote-control messages while this client
// controls the viewed screen. Every call returns the message to send, or none. Nothing at all
// is produced while control is not granted (keystrokes included: what is typed into the
// viewer stays here). A mouse message repeating the last one (same point, same message) is
// not sent again; wheel and key messages always are.
class CScreenInput
{
public:
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    // A mouse message at a remote point (already held inside the remote picture).
    std::optional<ScreenControlMessage> Mouse(std::uint16_t message, std::int32_t x,
                                              std::int32_t y);
    std::optional<ScreenControlMessage> Wheel(bool up);
    // A key pressed (down) or released, by its virtual-key code (0: a key without one).
    std::optional<ScreenControlMessage> Key(bool down, std::uint32_t virtualKey);

    // The virtual-key code of a Qt key (Qt::Key), 0 for keys without one.
    static std::uint32_t VirtualKey(int qtKey);

private:
    bool m_enabled = false;
    ScreenControlMessage m_pending;
    std::int32_t m_lastX = -1;
    std::int32_t m_lastY = -1;
    std::uint16_t m_lastMessage = 0;
};
