#pragma once

#include <QString>

#include <cstdint>

// Keeps the desktop from blanking the screen or suspending while a conference room is open,
// through the freedesktop screen-saver service (Inhibit / UnInhibit on the session bus). Where
// there is no session bus or no such service, it logs once and does nothing.
class CKeepAwake
{
public:
    CKeepAwake() = default;
    ~CKeepAwake();

    CKeepAwake(const CKeepAwake &) = delete;
    CKeepAwake &operator=(const CKeepAwake &) = delete;

    // Asks for the inhibition when none is held; called periodically, so a service that
    // appears later is still used. True while an inhibition is held.
    bool Refresh(const QString &reason);
    // Releases a held inhibition.
    void Release();
    bool IsHeld() const { return m_cookie != 0; }

private:
    uint32_t m_cookie = 0;
    bool m_bWarned = false;
};
