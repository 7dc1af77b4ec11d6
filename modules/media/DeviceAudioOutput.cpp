#include "DeviceAudioOutput.h"

#include "foundation/Log.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QObject>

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
    // About 100 ms: room for a late block, little added delay.
    m_sink->setBufferSize(kSampleRate / 10 * 2);
    m_io = m_sink->start();
    if (!m_io) {
        QV_LOG_WARN("audio: playing on %s did not start", qUtf8Printable(m_device.description()));
        m_sink.reset();
        return false;
    }
    return true;
}

void DeviceAudioOutput::Play(const QByteArray &pcm)
{
    if (!m_io || m_sink->bytesFree() < pcm.size())
        return;
    m_io->write(pcm);
}

void DeviceAudioOutput::Close()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_io = nullptr;
}
