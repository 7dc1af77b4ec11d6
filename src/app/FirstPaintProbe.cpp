/*
 * Watches the events of the whole application for the first paint of a real top-level window, then
 * reports time, peak memory and class from a timer callback. The application object must exist
 * before the probe is constructed. m_bArmed is never reset, so one probe reports at most once.
 */
#include "app/FirstPaintProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <typeinfo>

namespace {

// VmHWM of /proc/self/status: the most memory resident at once so far.
long long PeakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Ends on an empty read and not on a size, because files under /proc report a size of 0.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // "VmHWM:   12345 kB" loses its label and outer blanks, and the first word gives 12345.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The window's C++ class (most windows of the program have no meta-object of their own).
QByteArray ClassName(const QObject &window)
{
    const char *mangled = typeid(window).name();
    int status = 0;
    // __cxa_demangle allocates the text with malloc, hence std::free as the deleter; if it fails,
    // the mangled name is used.
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QByteArray(name.get()) : QByteArray(mangled);
}

} // namespace

CFirstPaintProbe::CFirstPaintProbe(std::function<void()> onDone) : m_onDone(std::move(onDone))
{
    QCoreApplication::instance()->installEventFilter(this);
}

CFirstPaintProbe::~CFirstPaintProbe()
{
    // The application object may already be gone when the probe is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool CFirstPaintProbe::Wanted()
{
    return !qEnvironmentVariableIsEmpty("QV_STARTUP_PROBE");
}

bool CFirstPaintProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_bArmed && event->type() == QEvent::Paint && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Child widgets, tooltips and windows kept off the screen, such as CDlgStartup, do not
        // count.
        if (widget->isWindow() && !widget->testAttribute(Qt::WA_DontShowOnScreen)
            && widget->windowType() != Qt::ToolTip) {
            m_bArmed = true;
            // The paint ends with the flush to the screen; a zero timer runs after both.
            QPointer<QWidget> window(widget);
            // The QPointer turns null if the window dies before the timer fires, and Report then
            // prints "gone"; with the probe as context, the callback is dropped if the probe dies
            // first.
            QTimer::singleShot(0, this, [this, window] { Report(window); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void CFirstPaintProbe::Report(const QObject *window)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    std::printf("drawn %lld %lld %s\n", ns, PeakResidentKiB(),
                window ? ClassName(*window).constData() : "gone");
    // Output to a pipe is buffered, so the line is pushed out before onDone ends the run.
    std::fflush(stdout);
    if (m_onDone)
        m_onDone();
}
