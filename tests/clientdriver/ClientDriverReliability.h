#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>

class XMainFrame;

// The driver's commands for the drop and churn tests:
//   connection             lost=<connection lost 0|1> enabled=<room window enabled 0|1>
//   retry-ms <ms>          the reconnect dialog's pause between two log-ins; "done", or "none"
//                          while the room has not shown the dialog yet
//   rss                    the process's resident memory in KiB
//   latency                the longest wait, in ms, of a message posted to the UI thread every
//                          20 ms from another thread since the last "latency" (the first one
//                          starts the posting and answers 0)
//   record-start           starts the local recording through the status bar, as the room's
//                          record command does; done
//   record-stop            stops it through the status bar, as its record panel does; done
//   record                 recording=<0|1> file=<the MP4 file of the latest slice>
class ClientDriverReliability : public QObject
{
public:
    ~ClientDriverReliability() override;

    // Nothing for another command; a null string for a malformed one.
    std::optional<QString> Run(XMainFrame *frame, const QString &command,
                               const QString &argument);

protected:
    bool event(QEvent *event) override;

private:
    std::thread m_poster;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_longestWaitUs{0};
};
