/*
 * Answers commands about how the running client holds up: its connection, reconnect interval,
 * memory use, event-loop delay and local recording. Run handles the commands, and the first
 * "latency" starts a thread that keeps posting time-stamped events to this object. Their handler
 * measures how long each one sat in the queue and keeps the longest wait in an atomic, which the
 * next "latency" reads and resets. The destructor ends the thread before the object goes away.
 */
#include "ClientDriverReliability.h"

#include "controller/XMainFrame.h"
#include "record/RecordController.h"
#include "room/DlgReconnect.h"
#include "room/DlgStatusBar.h"
#include "room/QVClientDlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <chrono>

#include <unistd.h>

namespace {

// The spacing bounds the precision: a 500 ms stall may begin just before the next post, so it can
// be measured as about 480 ms.
constexpr int kPostIntervalMs = 20;
// event() casts on this number alone, so no other event type sent to this object may use it.
const QEvent::Type kProbeEvent = QEvent::Type(QEvent::User + 263);

using Clock = std::chrono::steady_clock;

// A posted message that knows when it was posted.
class ProbeEvent : public QEvent
{
public:
    // The time is taken on the posting thread, from a steady clock that changes of the system time
    // do not move.
    ProbeEvent() : QEvent(kProbeEvent), posted(Clock::now()) {}
    const Clock::time_point posted;
};

// Resident pages from /proc/self/statm (its second field), in KiB; -1 when unreadable.
long long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // A missing second field yields an empty array, whose conversion fails and gives -1.
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    bool ok = false;
    const long long pages = fields.value(1).toLongLong(&ok);
    // With 4096-byte pages the factor is 4, so 2500 pages give 10000 KiB.
    return ok ? pages * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

} // namespace

ClientDriverReliability::~ClientDriverReliability()
{
    // The flag must be set before the join, or the loop would not end; the join can take one post
    // interval. Only after it can no new probe arrive, so the removal then catches all that are
    // left.
    m_stop = true;
    if (m_poster.joinable())
        m_poster.join();
    QCoreApplication::removePostedEvents(this, kProbeEvent);
}

bool ClientDriverReliability::event(QEvent *event)
{
    if (event->type() != kProbeEvent)
        return QObject::event(event);
    const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(
        Clock::now() - static_cast<ProbeEvent *>(event)->posted);
    long long longest = m_longestWaitUs.load();
    // Raises the maximum only. A failed exchange reloads `longest`, so the loop ends once the
    // stored value is at least this wait.
    while (waited.count() > longest && !m_longestWaitUs.compare_exchange_weak(longest, waited.count())) {
    }
    return true;
}

// No value means the command is not handled here; an empty string means it is, but the argument or
// the room did not allow it.
std::optional<QString> ClientDriverReliability::Run(XMainFrame *frame, const QString &command,
                                                    const QString &argument)
{
    CQVClientDlg *room = frame ? frame->GetRoomWindow() : nullptr;
    if (command == QLatin1String("connection")) {
        if (!room)
            return QString();
        return QStringLiteral("lost=%1 enabled=%2")
            .arg(frame->IsConnectionLost() ? 1 : 0)
            .arg(room->isEnabled() ? 1 : 0);
    }
    if (command == QLatin1String("retry-ms")) {
        bool ok = false;
        const int ms = argument.toInt(&ok);
        if (!ok || ms < 0 || !room)
            return QString();
        CDlgReconnect *dialog = room->GetReconnectDialog();
        if (!dialog)
            return QStringLiteral("none");
        dialog->SetRetryInterval(ms);
        return QStringLiteral("done");
    }
    if (command == QLatin1String("rss"))
        return QString::number(ResidentKiB());
    if (command == QLatin1String("latency")) {
        // Started once, on first use, so that first answer does not reflect a measured period yet.
        if (!m_poster.joinable()) {
            m_poster = std::thread([this] {
                while (!m_stop) {
                    QCoreApplication::postEvent(this, new ProbeEvent);
                    std::this_thread::sleep_for(std::chrono::milliseconds(kPostIntervalMs));
                }
            });
        }
        // Reading and resetting in one atomic step loses no wait recorded in between. Microseconds
        // are cut to whole milliseconds, so 45900 answers 45.
        return QString::number(m_longestWaitUs.exchange(0) / 1000);
    }
    if (command == QLatin1String("record-start") || command == QLatin1String("record-stop")) {
        CDlgStatusBar *bar = room ? room->GetStatusBar() : nullptr;
        if (!bar)
            return QString();
        if (command == QLatin1String("record-start"))
            bar->StartLocalRecord();
        else
            bar->StopLocalRecord();
        return QStringLiteral("done");
    }
    if (command == QLatin1String("record")) {
        if (!room)
            return QString();
        const XRecordController *record = room->GetRecordController();
        // Without a record controller the file part stays empty.
        return QStringLiteral("recording=%1 file=%2")
            .arg(room->IsLocalRecording() ? 1 : 0)
            .arg(record ? record->CurrentFileName() : QString());
    }
    return std::nullopt;
}
