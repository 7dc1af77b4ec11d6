#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

class StallSampler;

// The line protocol of the test drivers: commands come on standard input, one per line, and each
// is answered with one line on standard output. A line is handed over trimmed; a handler that
// answers later (a pause) returns false, and no further line is handed over until Resume. A line
// longer than kMaxLine is answered "@error line too long" and dropped. With QV_TEST_STALL_FILE
// set, a command left unread for seconds has the reading thread's stacks written into that file
// (StallSampler).
class CommandChannel : public QObject
{
public:
    static constexpr qsizetype kMaxLine = 4096;

    // True when the next line may follow at once.
    using Handler = std::function<bool(const QString &line)>;

    explicit CommandChannel(Handler handler, QObject *parent = nullptr);
    ~CommandChannel() override;

    // Hands over the lines that came while the handler held them.
    void Resume();
    // Writes one answer line.
    static void Answer(const QByteArray &answer);

private:
    void OnReadable();
    void HandOver();

    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<StallSampler> m_stalls;
    QByteArray m_pending;
    bool m_held = false;
};
