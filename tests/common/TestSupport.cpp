#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace TestSupport {

QString OutputDir()
{
    QString dir = qEnvironmentVariable("QV_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/qv-test-output");
    QDir().mkpath(dir);
    return dir;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

bool WaitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool WaitSteady(const std::function<qint64()> &value, int holdMs, int timeoutMs)
{
    qint64 last = value();
    QDeadlineTimer held(holdMs);
    return WaitFor(
        [&] {
            const qint64 now = value();
            if (now != last) {
                last = now;
                held.setRemainingTime(holdMs);
            }
            return held.hasExpired();
        },
        timeoutMs);
}

namespace {

bool GeometryApplied(const QWidget *window)
{
    // A window that is not shown has nothing for the platform to apply.
    if (!window->isVisible())
        return true;
    const QWindow *handle = window->windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    if (window->testAttribute(Qt::WA_PendingMoveEvent)
        || window->testAttribute(Qt::WA_PendingResizeEvent))
        return false;
    if (handle->geometry() != window->geometry())
        return false;
    const QScreen *screen = handle->screen();
    if (!screen)
        return true;
    if (window->isFullScreen())
        return window->geometry() == screen->geometry();
    if (window->isMaximized())
        return window->frameGeometry() == screen->availableGeometry();
    return true;
}

} // namespace

bool WaitSettled(QWidget *widget, int timeoutMs)
{
    if (!widget)
        return false;
    // The window may go while the events are delivered (a tip that slid away is deleted).
    const QPointer<QWidget> window = widget->window();
    QRect previous;
    bool gone = false;
    return WaitFor(
        [&window, &previous, &gone] {
            // What the platform reported and what was posted (the layout requests of the
            // window's widgets among it) is delivered first; the geometry then holds for two
            // polls.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            if (!window) {
                gone = true;
                return true;
            }
            const QRect now = window->frameGeometry();
            const bool held = now == previous;
            previous = now;
            return GeometryApplied(window) && held;
        },
        timeoutMs)
           && !gone;
}

} // namespace TestSupport
