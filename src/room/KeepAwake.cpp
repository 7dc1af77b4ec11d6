/*
 * Holds at most one screen-saver inhibition over D-Bus: Refresh takes it and keeps the cookie the
 * service returns, Release hands that cookie back. A cookie of 0 means that none is held, so a
 * failed Refresh is tried again at the next call, and the destructor releases what is left.
 */
#include "room/KeepAwake.h"

#include "foundation/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

const char *const kService = "org.freedesktop.ScreenSaver";
const char *const kPath = "/org/freedesktop/ScreenSaver";

bool ServiceAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value();
}

} // namespace

CKeepAwake::~CKeepAwake()
{
    Release();
}

bool CKeepAwake::Refresh(const QString &reason)
{
    if (m_cookie != 0)
        return true;
    if (!ServiceAvailable()) {
        // m_bWarned is not reset, so repeated calls log one failure of either kind, not one each
        // time.
        if (!m_bWarned)
            QV_LOG_INFO("no screen-saver service on the session bus: the screen may blank");
        m_bWarned = true;
        return false;
    }
    QDBusInterface saver(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                         QString::fromLatin1(kService), QDBusConnection::sessionBus());
    QDBusReply<uint32_t> reply = saver.call(QStringLiteral("Inhibit"),
                                            QStringLiteral("QVClient"), reason);
    if (!reply.isValid()) {
        if (!m_bWarned)
            QV_LOG_WARN("screen-saver Inhibit failed: %s",
                        qPrintable(reply.error().message()));
        m_bWarned = true;
        return false;
    }
    m_cookie = reply.value();
    QV_LOG_DEBUG("screen saver inhibited (cookie %u)", m_cookie);
    return m_cookie != 0;
}

void CKeepAwake::Release()
{
    if (m_cookie == 0)
        return;
    // Cleared before the call: the inhibition counts as given up even when the service has gone.
    const uint32_t cookie = m_cookie;
    m_cookie = 0;
    if (!ServiceAvailable())
        return;
    QDBusInterface saver(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                         QString::fromLatin1(kService), QDBusConnection::sessionBus());
    // No answer is waited for; nothing here depends on it.
    saver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), cookie);
}
