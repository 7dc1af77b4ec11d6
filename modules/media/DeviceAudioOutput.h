#pragma once

#include "AudioDeviceThread.h"
#include "AudioOutput.h"

#include <QAudioDevice>

#include <memory>

class QAudioSink;
class QIODevice;

// The speaker: a QAudioSink on the chosen playback device, 16-bit mono at 16 kHz, on a thread
// of its own. A block the sink has no room for is dropped, so the sound stays current instead
// of falling behind.
class DeviceAudioOutput final : public AudioOutput
{
public:
    explicit DeviceAudioOutput(const QAudioDevice &device);
    ~DeviceAudioOutput() override;

    bool Start() override;
    void Write(const std::int16_t *samples, int count) override;
    void Stop() override;

private:
    // On the playback thread.
    bool Open();
    void Play(const QByteArray &pcm);
    void Close();

    QAudioDevice m_device;
    AudioDeviceThread m_thread;
    std::unique_ptr<QAudioSink> m_sink;     // made, used and ended on m_thread
    QIODevice *m_io = nullptr;
};
