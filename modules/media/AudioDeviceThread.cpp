#include "AudioDeviceThread.h"

#include "AudioInput.h"

#include "foundation/Log.h"
#include "platform/ThreadPriority.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

AudioDeviceThread::AudioDeviceThread() = default;

AudioDeviceThread::~AudioDeviceThread() = default;

QAudioFormat AudioDeviceThread::VoiceFormat(const QAudioDevice &device, const char *what)
{
    QAudioFormat format;
    format.setSampleRate(AudioInput::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isFormatSupported(format))
        return format;
    QV_LOG_WARN("audio: %s does not %s 16 kHz mono", qUtf8Printable(device.description()), what);
    return {};
}

bool AudioDeviceThread::Start(const std::function<bool()> &open)
{
    // A sound device needs the application's event machinery.
    if (!QCoreApplication::instance())
        return false;
    m_thread = std::make_unique<QThread>();
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    bool opened = false;
    QMetaObject::invokeMethod(
        m_context.get(),
        [&] {
            // The device's blocks are taken and handed on here: a late turn is a gap.
            ThreadPriority::RaiseForSound();
            opened = open();
            // Between the device and the sound server, PulseAudio's client library passes the
            // blocks on a thread of its own (a device opened first starts it): held up, it
            // hands the microphone's sound over a tenth of a second late and then at once, and
            // leaves the speaker's blocks lying while the server waits for them.
            if (opened)
                ThreadPriority::RaiseForSound(kSoundServerThread);
        },
        Qt::BlockingQueuedConnection);
    if (!opened) {
        m_thread->quit();
        m_thread->wait();
        m_context.reset();
        m_thread.reset();
    }
    return opened;
}

void AudioDeviceThread::Stop(const std::function<void()> &close)
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_context.get(), close, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_context.reset();
    m_thread.reset();
}
