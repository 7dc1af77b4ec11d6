#include "DeviceAudioOutput.h"

#include "foundation/Log.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
#include <QObject>
#include <QThread>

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
    // The sink needs the application's event machinery.
    if (m_device.isNull() || !QCoreApplication::instance())
        return false;
    m_thread = std::make_unique<QThread>();
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    bool opened = false;
    QMetaObject::invokeMethod(
        m_context.get(), [this, &opened] { opened = Open(); }, Qt::BlockingQueuedConnection);
    if (!opened)
        Stop();
    return opened;
}

void DeviceAudioOutput::Write(const std::int16_t *samples, int count)
{
    if (!m_context || count <= 0)
        return;
    QByteArray pcm(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
    QMetaObject::invokeMethod(
        m_context.get(), [this, pcm] { Play(pcm); }, Qt::QueuedConnection);
}

void DeviceAudioOutput::Stop()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_context.get(), [this] { Close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_context.reset();
    m_thread.reset();
}

bool DeviceAudioOutput::Open()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!m_device.isFormatSupported(format)) {
        QV_LOG_WARN("audio: %s does not play 16 kHz mono", qUtf8Printable(m_device.description()));
        return false;
    }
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
