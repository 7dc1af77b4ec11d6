#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

// Whether the X screen's compositing selection (_NET_WM_CM_S<n>) has an owner, kept as the X
// server reports its changes (XFixes selection events): asking costs no round trip to the server
// after the first, where the room's windows ask one by one as they are made. Made by the first
// question, as a child of the application; without XFixes, each question goes to the server.
class CCompositingWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    // The application's watch for the screen, made on the first call; null off X11.
    static CCompositingWatch *Instance();

    bool Owned() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    CCompositingWatch(QObject *application, xcb_connection_t *connection, int screen);
    bool AskServer() const;

    xcb_connection_t *m_connection;
    uint32_t m_selection = 0;     // the selection's atom; 0 when it could not be had
    uint8_t m_firstEvent = 0;     // XFixes' first event number; 0: not watched
    bool m_bOwned = false;
};
