#pragma once

#include "AudioDeviceThread.h"
#include "AudioInput.h"

#include <QAudioDevice>
#include <QByteArray>

#include <memory>

class QAudioSource;
class QIODevice;

// The microphone: a QAudioSource on the chosen capture device, 16-bit mono at 16 kHz, on a
// thread of its own; what it reads is cut into 20 ms blocks.
class DeviceAudioInput final : public AudioInput
{
public:
    explicit DeviceAudioInput(const QAudioDevice &device);
    ~DeviceAudioInput() override;

    bool Start(BlockSink sink) override;
    void Stop() override;

private:
    // On the capture thread.
    bool Open();
    void ReadAvailable();
    void Close();

    QAudioDevice m_device;
    BlockSink m_sink;
    AudioDeviceThread m_thread;
    std::unique_ptr<QAudioSource> m_source; // made, used and ended on m_thread
    QIODevice *m_io = nullptr;
    QByteArray m_pending;
};
