#include "StandInAudio.h"

#include "StandInDevices.h"

#include "LoopbackService.h"

#include <QMediaDevices>
#include <QString>

#include <chrono>
#include <cmath>

StandInAudio::StandInAudio()
{
    // The volumes a fresh system mixer would report.
    m_options[OptionSpeakerVolume] = 80;
    m_options[OptionMicVolume] = 80;
    m_options[OptionMicMute] = 0;
    m_options[OptionSpeakerMute] = 0;
}

std::int32_t StandInAudio::GeneratedLevel(std::int64_t ms, int device)
{
    // Speech-like: bursts of 1.3 s (0.9 s for the other device) with a short pause between.
    const std::int64_t period = device == 0 ? 1300 : 900;
    const std::int64_t at = (ms + device * 400) % period;
    if (at >= period * 8 / 10)
        return 0;
    const double x = double(at) / double(period * 8 / 10);
    return std::int32_t(10 + 70 * std::sin(x * 3.14159265358979));
}

std::uint8_t StandInAudio::StartCapture(std::uint8_t deviceIndex)
{
    std::lock_guard lock(m_mutex);
    m_askedFor.store(true);
    // Without a capture device there is nothing to capture from.
    m_capturing = deviceIndex < StandInDevices::CaptureDevices().size();
    return m_capturing ? 1 : 0;
}

void StandInAudio::StopCapture()
{
    std::lock_guard lock(m_mutex);
    m_askedFor.store(false);
    m_capturing = false;
}

int StandInAudio::InitPlayback(std::uint8_t deviceIndex)
{
    std::lock_guard lock(m_mutex);
    m_playing = deviceIndex < StandInDevices::PlaybackDevices().size();
    m_playbackIndex = deviceIndex;
    return m_playing ? 1 : 0;
}

QAudioDevice StandInAudio::PlaybackDevice()
{
    std::lock_guard lock(m_mutex);
    if (!m_playing)
        return {};
    // The lists are read once and in the same order.
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    return m_playbackIndex < outputs.size() ? outputs[m_playbackIndex] : QAudioDevice();
}

void StandInAudio::StopPlayback()
{
    std::lock_guard lock(m_mutex);
    m_playing = false;
}

int StandInAudio::GetOption(std::uint32_t option, std::int32_t *value)
{
    std::lock_guard lock(m_mutex);
    if (value && (option == OptionMicLevel || option == OptionSpeakerLevel)) {
        const bool mic = option == OptionMicLevel;
        const auto muted = m_options.find(mic ? OptionMicMute : OptionSpeakerMute);
        using namespace std::chrono;
        const std::int64_t ms =
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        *value = muted != m_options.end() && muted->second != 0 ? 0
                                                                : GeneratedLevel(ms, mic ? 0 : 1);
        return 1;
    }
    const auto it = m_options.find(option);
    if (!value || it == m_options.end())
        return 0;
    *value = it->second;
    return 1;
}

bool StandInAudio::SpeakerMuted()
{
    std::lock_guard lock(m_mutex);
    const auto muted = m_options.find(OptionSpeakerMute);
    return muted != m_options.end() && muted->second != 0;
}

int StandInAudio::SetOption(std::uint32_t option, const std::uint32_t *value)
{
    if (!value)
        return 0;
    std::lock_guard lock(m_mutex);
    m_options[option] = std::int32_t(*value);
    return 1;
}

void StandInAudio::SetNotifyWindow(HWND window)
{
    std::lock_guard lock(m_mutex);
    m_notify = window;
}

int StandInAudio::StartPcmPlayback()
{
    std::lock_guard lock(m_mutex);
    m_pcmPlaying = true;
    m_pcmBytes = 0;
    m_pcmDigest.reset();
    return 1;
}

int StandInAudio::PlayPcm(const std::uint8_t *data, std::uint32_t length)
{
    std::lock_guard lock(m_mutex);
    if (!m_pcmPlaying || (!data && length))
        return 0;
    m_pcmDigest.addData(QByteArrayView(data, qsizetype(length)));
    m_pcmBytes += length;
    return 1;
}

void StandInAudio::StopPcmPlayback()
{
    QString line;
    {
        std::lock_guard lock(m_mutex);
        if (!m_pcmPlaying)
            return;
        m_pcmPlaying = false;
        line = QStringLiteral("audio PcmPlayback bytes=%1 md5=%2")
                   .arg(m_pcmBytes)
                   .arg(QString::fromLatin1(m_pcmDigest.result().toHex()));
    }
    LoopbackService::Instance().Record(line);
}
