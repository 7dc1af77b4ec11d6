/*
 * Reads standard input whenever the Qt event loop finds it readable and gathers the bytes in
 * m_pending until a whole line is there. Each whole line goes to the handler, which holds back the
 * following ones by returning false until Resume lets them go.
 */
#include "CommandChannel.h"

#include "StallSampler.h"

#include <unistd.h>

#include <cstdio>

CommandChannel::CommandChannel(Handler handler, QObject *parent)
    : QObject(parent),
      m_handler(std::move(handler)),
      m_notifier(std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read)),
      m_stalls(std::make_unique<StallSampler>(qEnvironmentVariable("QV_TEST_STALL_FILE")))
{
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

CommandChannel::~CommandChannel() = default;

void CommandChannel::Resume()
{
    m_held = false;
    HandOver();
}

void CommandChannel::Answer(const QByteArray &answer)
{
    std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
    std::fputc('\n', stdout);
    // Stdout into a pipe is fully buffered, so without the flush the answer could stay in the
    // process while the test waits for it.
    std::fflush(stdout);
}

void CommandChannel::OnReadable()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    m_stalls->Read();
    if (n <= 0) {
        // The test has gone: nothing more will come.
        m_stalls->Closed();
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, qsizetype(n));
    // Only the line still being written can be too long; whole lines wait for their turn.
    const qsizetype lineStart = m_pending.lastIndexOf('\n') + 1;
    if (m_pending.size() - lineStart > kMaxLine) {
        m_pending.truncate(lineStart);
        Answer("@error line too long");
    }
    HandOver();
}

void CommandChannel::HandOver()
{
    qsizetype end;
    while (!m_held && (end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        // The line leaves m_pending before the handler runs, so a Resume during that call cannot
        // hand it over again.
        m_pending.remove(0, end + 1);
        m_held = !m_handler(line);
    }
}
