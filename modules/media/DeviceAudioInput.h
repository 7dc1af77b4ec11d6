#pragma once

#include "AudioDeviceThread.h"
#include "AudioInput.h"
#include "CapturePacer.h"
#include "PcmPacer.h"

#include <QAudioDevice>

#include <memory>

class QAudioSource;
class QIODevice;

// The microphone: a QAudioSource on the chosen capture device, 16-bit mono at 16 kHz, read on
// a thread of its own as the device hands its sound over; the sound goes on in 20 ms blocks on
// the sound pacer's thread, a block a round (CapturePacer), however the device cut it. What
// the device's timing cost is logged every kReportSeconds in which it cost something.
class DeviceAudioInput final : public AudioInput, private PcmPacer::Source
{
public:
    static constexpr int kReportSeconds = 10;

    explicit DeviceAudioInput(const QAudioDevice &device);
    ~DeviceAudioInput() override;

    bool Start(BlockSink sink) override;
    void Stop() override;

private:
    // On the capture thread.
    bool Open();
    void ReadAvailable();
    void Close();
    // On the pacer's thread.
    void Block(PcmPacer::Clock::time_point now) override;
    void Report();

    QAudioDevice m_device;
    BlockSink m_sink;
    AudioDeviceThread m_thread;
    std::unique_ptr<QAudioSource> m_source; // made, used and ended on m_thread
    QIODevice *m_io = nullptr;
    CapturePacer m_paced;
    bool m_added = false;
    // Used by the pacer's thread only.
    PcmPacer::Clock::time_point m_nextReport;
    int m_reportedPieceMs = 0;
};
