#pragma once

#include "AudioDeviceThread.h"
#include "AudioOutput.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QElapsedTimer>

#include <memory>

class QAudioSink;
class QIODevice;
class QTimer;

// The speaker: a QAudioSink on the chosen playback device, 16-bit mono at 16 kHz, on a thread
// of its own. A device takes its sound in pieces of its own size and at its own moments, not in
// the room's 20 ms blocks: what it has no room for yet waits here and goes as soon as there is
// room, and a device that ran dry starts again with a cushion of silence. A device (or the
// sound server behind it) held up on a busy machine takes nothing for a while and then what it
// owes at once: up to kMostWaitingBytes wait for it meanwhile (beyond that the oldest go).
// What still waited all through kSettleMs, a block or more, is more than the device owes (it
// began late, or its clock runs slower than the mix's): it goes too, so that the sound stays
// current.
class DeviceAudioOutput final : public AudioOutput
{
public:
    // Ten blocks of the room's mix: the longest a device is held up without losing sound.
    static constexpr int kMostWaitingBytes = kSampleRate / 5 * 2;
    static constexpr int kSettleMs = 1000;
    static constexpr int kBlockBytes = kSampleRate / 50 * 2;
    // Two blocks: what the device holds at least after it ran dry, against the next late one.
    static constexpr int kCushionBytes = kSampleRate / 25 * 2;

    explicit DeviceAudioOutput(const QAudioDevice &device);
    ~DeviceAudioOutput() override;

    bool Start() override;
    void Write(const std::int16_t *samples, int count) override;
    void Stop() override;

private:
    // On the playback thread.
    bool Open();
    void Play(const QByteArray &pcm);
    // Hands the device what it has room for of what waits; looks again soon while some waits.
    void Feed();
    void Close();

    QAudioDevice m_device;
    AudioDeviceThread m_thread;
    std::unique_ptr<QAudioSink> m_sink;     // made, used and ended on m_thread
    std::unique_ptr<QTimer> m_feedTimer;    // on m_thread
    QIODevice *m_io = nullptr;
    QByteArray m_waiting;
    qsizetype m_leastWaiting = 0;           // since m_settle began
    QElapsedTimer m_settle;
};
