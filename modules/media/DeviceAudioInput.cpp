#include "DeviceAudioInput.h"

#include "foundation/Log.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QObject>

DeviceAudioInput::DeviceAudioInput(const QAudioDevice &device)
    : m_device(device)
{
}

DeviceAudioInput::~DeviceAudioInput()
{
    Stop();
}

bool DeviceAudioInput::Start(BlockSink sink)
{
    Stop();
    if (m_device.isNull())
        return false;
    m_sink = std::move(sink);
    return m_thread.Start([this] { return Open(); });
}

void DeviceAudioInput::Stop()
{
    m_thread.Stop([this] { Close(); });
}

bool DeviceAudioInput::Open()
{
    const QAudioFormat format = AudioDeviceThread::VoiceFormat(m_device, "capture");
    if (!format.isValid())
        return false;
    m_source = std::make_unique<QAudioSource>(m_device, format);
    // The device hands over what it captured half a block at a time (PulseAudio's fragment is
    // the buffer's size, and Qt looks for it as often): a block leaves within 10 ms of being
    // spoken, and the others' jitter buffers, which hold 60 ms at most, get no burst. Looked
    // for once a block, a fragment just missed waited a whole block and two left at once.
    m_source->setBufferSize(kBlockSamples / 2 * 2);
    m_io = m_source->start();
    if (!m_io) {
        QV_LOG_WARN("audio: capturing from %s did not start",
                    qUtf8Printable(m_device.description()));
        m_source.reset();
        return false;
    }
    m_pending.clear();
    QObject::connect(m_io, &QIODevice::readyRead, m_thread.Context(), [this] { ReadAvailable(); });
    return true;
}

void DeviceAudioInput::ReadAvailable()
{
    if (!m_io)
        return;
    m_pending += m_io->readAll();
    constexpr qsizetype kBlockBytes = kBlockSamples * 2;
    qsizetype used = 0;
    for (; m_pending.size() - used >= kBlockBytes; used += kBlockBytes)
        m_sink(reinterpret_cast<const std::int16_t *>(m_pending.constData() + used),
               kBlockSamples);
    m_pending.remove(0, used);
}

void DeviceAudioInput::Close()
{
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_io = nullptr;
}
