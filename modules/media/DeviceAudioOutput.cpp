#include "DeviceAudioOutput.h"

#include "foundation/Log.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {

// How soon a device that had no room is offered the rest again: a fraction of a block.
constexpr int kFeedMs = 5;

} // namespace

DeviceAudioOutput::DeviceAudioOutput(const QAudioDevice &device)
    : m_device(device)
{
}

DeviceAudioOutput::~DeviceAudioOutput()
{
    Stop();
}

bool DeviceAudioOutput::Start()
{
    Stop();
    if (m_device.isNull())
        return false;
    return m_thread.Start([this] { return Open(); });
}

void DeviceAudioOutput::Write(const std::int16_t *samples, int count)
{
    if (!m_thread.IsRunning() || count <= 0)
        return;
    QByteArray pcm(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
    QMetaObject::invokeMethod(
        m_thread.Context(), [this, pcm] { Play(pcm); }, Qt::QueuedConnection);
}

void DeviceAudioOutput::Stop()
{
    m_thread.Stop([this] { Close(); });
}

bool DeviceAudioOutput::Open()
{
    const QAudioFormat format = AudioDeviceThread::VoiceFormat(m_device, "play");
    if (!format.isValid())
        return false;
    m_sink = std::make_unique<QAudioSink>(m_device, format);
    // About 200 ms asked (PulseAudio grants a little over half of it as the stream's target):
    // the sound server, held up by a busy machine, takes nothing for a while and lets a smaller
    // buffer run dry, which a desktop's PulseAudio without real-time priority is now and then.
    m_sink->setBufferSize(kSampleRate / 5 * 2);
    m_io = m_sink->start();
    if (!m_io) {
        QV_LOG_WARN("audio: playing on %s did not start", qUtf8Printable(m_device.description()));
        m_sink.reset();
        return false;
    }
    m_waiting.clear();
    m_leastWaiting = 0;
    m_settle.start();
    m_feedTimer = std::make_unique<QTimer>();
    m_feedTimer->setTimerType(Qt::PreciseTimer);
    m_feedTimer->setInterval(kFeedMs);
    QObject::connect(m_feedTimer.get(), &QTimer::timeout, m_thread.Context(), [this] { Feed(); });
    return true;
}

void DeviceAudioOutput::Play(const QByteArray &pcm)
{
    if (!m_io)
        return;
    m_waiting += pcm;
    Feed();
    if (m_waiting.size() > kMostWaitingBytes)
        m_waiting.remove(0, m_waiting.size() - kMostWaitingBytes);
}

void DeviceAudioOutput::Feed()
{
    if (!m_io)
        return;
    // A device that ran dry (or has not begun) goes on from an empty buffer, where the next
    // block a little late runs it dry again, and again: it gets a cushion of silence first.
    if (!m_waiting.isEmpty() && m_sink->state() == QAudio::IdleState)
        m_waiting.prepend(QByteArray(kCushionBytes, 0));
    // Whole samples, as many as the device has room for.
    const qsizetype room = qsizetype(m_sink->bytesFree()) & ~qsizetype(1);
    const qsizetype size = std::min(room, m_waiting.size());
    const qint64 written = size > 0 ? m_io->write(m_waiting.constData(), size) : 0;
    if (written > 0)
        m_waiting.remove(0, qsizetype(written));
    // What never all went within kSettleMs would keep the sound that much late for good.
    m_leastWaiting = std::min(m_leastWaiting, m_waiting.size());
    if (m_settle.hasExpired(kSettleMs)) {
        if (m_leastWaiting >= kBlockBytes)
            m_waiting.remove(0, m_leastWaiting & ~qsizetype(1));
        m_leastWaiting = m_waiting.size();
        m_settle.start();
    }
    if (m_waiting.isEmpty())
        m_feedTimer->stop();
    else if (!m_feedTimer->isActive())
        m_feedTimer->start();
}

void DeviceAudioOutput::Close()
{
    m_feedTimer.reset();
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_io = nullptr;
    m_waiting.clear();
}
