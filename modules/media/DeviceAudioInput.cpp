#include "DeviceAudioInput.h"

#include "StandInHost.h"

#include "foundation/Log.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QObject>

namespace {

// A device that hands over this much at once or more is named in the log: its voice is heard
// that much later.
constexpr int kLongPieceMs = 100;

} // namespace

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
    m_paced.Reset();
    m_paced.TakeReport();
    m_reportedPieceMs = 0;
    m_nextReport = PcmPacer::Clock::now() + std::chrono::seconds(kReportSeconds);
    if (!m_thread.Start([this] { return Open(); }))
        return false;
    m_added = true;
    StandInHost::Instance().Pacer().Add(*this);
    return true;
}

void DeviceAudioInput::Stop()
{
    if (m_added) {
        StandInHost::Instance().Pacer().Remove(*this);
        m_added = false;
    }
    m_thread.Stop([this] { Close(); });
}

bool DeviceAudioInput::Open()
{
    const QAudioFormat format = AudioDeviceThread::VoiceFormat(m_device, "capture");
    if (!format.isValid())
        return false;
    m_source = std::make_unique<QAudioSource>(m_device, format);
    // Asked for half a block at a time (PulseAudio's fragment is the buffer's size, and the
    // device's latency follows it where the device lets it): a block is here within 10 ms of
    // being spoken. A device of fixed latency hands over its whole buffer at once whatever is
    // asked; the pacer spreads it out again.
    m_source->setBufferSize(kBlockSamples / 2 * 2);
    m_io = m_source->start();
    if (!m_io) {
        QV_LOG_WARN("audio: capturing from %s did not start",
                    qUtf8Printable(m_device.description()));
        m_source.reset();
        return false;
    }
    QObject::connect(m_io, &QIODevice::readyRead, m_thread.Context(), [this] { ReadAvailable(); });
    return true;
}

void DeviceAudioInput::ReadAvailable()
{
    if (!m_io)
        return;
    const QByteArray piece = m_io->readAll();
    m_paced.Put(piece.constData(), piece.size());
}

void DeviceAudioInput::Close()
{
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_io = nullptr;
}

void DeviceAudioInput::Block(PcmPacer::Clock::time_point now)
{
    QByteArray blocks;
    m_paced.Take(now, blocks);
    constexpr qsizetype kBlockBytes = kBlockSamples * 2;
    for (qsizetype at = 0; at + kBlockBytes <= blocks.size(); at += kBlockBytes)
        m_sink(reinterpret_cast<const std::int16_t *>(blocks.constData() + at), kBlockSamples);
    if (now >= m_nextReport) {
        m_nextReport = now + std::chrono::seconds(kReportSeconds);
        Report();
    }
}

void DeviceAudioInput::Report()
{
    const CapturePacer::Report report = m_paced.TakeReport();
    // Named again only when its pieces grew by half: a device of long pieces varies a little.
    if (report.longestPieceMs >= kLongPieceMs
        && report.longestPieceMs >= m_reportedPieceMs * 3 / 2) {
        m_reportedPieceMs = report.longestPieceMs;
        QV_LOG_INFO("audio: %s hands its sound over up to %d ms at a time; the voice goes out "
                    "at its pace, that much later",
                    qUtf8Printable(m_device.description()), report.longestPieceMs);
    }
    if (report.late > 0 || report.droppedMs > 0)
        QV_LOG_INFO("audio: the microphone's sound came late for %d round(s) and %d ms of it "
                    "were dropped to keep it current in %d s",
                    report.late, report.droppedMs, kReportSeconds);
}
