#include "AudioReceiver.h"

#include "LoopbackService.h"
#include "RoomSound.h"
#include "StandInHost.h"

#include "foundation/Log.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

AudioReceiver::AudioReceiver(std::uint16_t mediaId, const QAudioDevice &device)
    : m_mediaId(mediaId)
    , m_device(device)
{
    // The sink needs the application's event machinery; a process without one only counts.
    if (!m_device.isNull() && QCoreApplication::instance()) {
        m_thread = std::make_unique<QThread>();
        m_context = std::make_unique<QObject>();
        m_context->moveToThread(m_thread.get());
        m_thread->start();
    }
    m_token = LoopbackService::Instance().Media().Listen(
        mediaId, [this](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
            if (header.kind != LoopbackWire::MediaPcm)
                return;
            if (m_frames.fetch_add(1) == 0)
                LoopbackService::Instance().Record(
                    QStringLiteral("audio Receiving media=%1").arg(m_mediaId));
            // The header's checked fields: rate / 10 and the channel count.
            const int rate = int(header.width) * 10;
            const int channels = int(header.height);
            // What the room plays is what a local recording hears.
            StandInHost::Instance().Sound().Put(m_mediaId, data, rate, channels);
            if (!m_context)
                return;
            QMetaObject::invokeMethod(
                m_context.get(), [this, data, rate, channels] { Play(data, rate, channels); },
                Qt::QueuedConnection);
        });
}

AudioReceiver::~AudioReceiver()
{
    // Waits for a frame that is being handed over; none comes after.
    LoopbackService::Instance().Media().Remove(m_token);
    if (m_thread) {
        QMetaObject::invokeMethod(
            m_context.get(),
            [this] {
                if (m_sink)
                    m_sink->stop();
                m_sink.reset();
                m_output = nullptr;
            },
            Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    LoopbackService::Instance().Record(QStringLiteral("audio Received media=%1 frames=%2 played=%3")
                                           .arg(m_mediaId)
                                           .arg(m_frames.load())
                                           .arg(m_played.load()));
}

void AudioReceiver::Play(const QByteArray &pcm, int sampleRate, int channels)
{
    const QAudioFormat current = m_sink ? m_sink->format() : QAudioFormat();
    if (!m_sink || current.sampleRate() != sampleRate || current.channelCount() != channels) {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_output = nullptr;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!m_device.isFormatSupported(format)) {
            if (!m_refused)
                QV_LOG_WARN("audio: %s does not play %d Hz, %d channel(s); the sound of %d is "
                            "not played",
                            qUtf8Printable(m_device.description()), sampleRate, channels,
                            int(m_mediaId));
            m_refused = true;
            return;
        }
        m_sink = std::make_unique<QAudioSink>(m_device, format);
        m_output = m_sink->start();
        if (!m_output) {
            QV_LOG_WARN("audio: the playback of %d did not start", int(m_mediaId));
            m_sink.reset();
            return;
        }
    }
    // A sink that is full drops the frame: the sound stays current instead of falling behind.
    if (m_sink->bytesFree() < pcm.size())
        return;
    if (m_output->write(pcm) == pcm.size())
        m_played.fetch_add(1);
}
