/*
 * Runs two sample paths that share one table of options. Captured blocks pass through Captured(),
 * which scales and meters them and hands them to the voice sink and, on request, to the room's
 * mix; mixed blocks come back through Play(), which does the same scaling and metering for the
 * output. m_mutex guards the options, the replacement of the device objects and the PCM stream's
 * state. Calls into the devices and the room's sound are made with m_mutex released, because the
 * callbacks they lead to take it in Gain(). Starting either path first stops the one already
 * running.
 */
#include "StandInAudio.h"

#include "DeviceAudioInput.h"
#include "DeviceAudioOutput.h"
#include "RoomSound.h"
#include "StandInDevices.h"
#include "StandInHost.h"
#include "WavAudioInput.h"
#include "WavAudioOutput.h"

#include "LoopbackService.h"

#include <QMediaDevices>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Gain() reads a missing option as 0, so without the two volumes set here both directions would
// stay silent until a client set them.
StandInAudio::StandInAudio()
{
    // The volumes a fresh system mixer would report.
    m_options[OptionSpeakerVolume] = 80;
    m_options[OptionMicVolume] = 80;
    m_options[OptionMicMute] = 0;
    m_options[OptionSpeakerMute] = 0;
}

StandInAudio::~StandInAudio()
{
    StopCapture();
    StopPlayback();
}

std::int32_t StandInAudio::PeakLevel(const std::int16_t *samples, int count)
{
    int peak = 0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    // The division rounds up, so the faintest sound still shows: a peak of 1 gives 1, and 16384
    // gives 51. A sample of -32768 would give 101, which the cap brings down to 100; an empty
    // block gives 0.
    return std::int32_t(std::min(100, (peak * 100 + 32766) / 32767));
}

std::uint8_t StandInAudio::StartCapture(std::uint8_t deviceIndex)
{
    StopCapture();
    std::unique_ptr<AudioInput> input;
    const QString test = StandInDevices::TestInput();
    // A listed test input takes index 0 and moves the machine's devices up by one: deviceIndex 2
    // then picks inputs[1], and without a test input inputs[2]. An index past the end leaves the
    // input null, and the start fails with the earlier capture already stopped.
    if (!test.isEmpty() && deviceIndex == 0) {
        input = std::make_unique<WavAudioInput>(test);
    } else {
        // The machine's devices, in the order they are listed.
        const int index = deviceIndex - (test.isEmpty() ? 0 : 1);
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        if (index < inputs.size())
            input = std::make_unique<DeviceAudioInput>(inputs[index]);
    }
    // Without a capture device there is nothing to capture from.
    if (!input || !input->Start([this](const std::int16_t *samples, int count) {
            Captured(samples, count);
        }))
        return 0;
    std::lock_guard lock(m_mutex);
    m_input = std::move(input);
    return 1;
}

void StandInAudio::StopCapture()
{
    std::unique_ptr<AudioInput> input;
    {
        std::lock_guard lock(m_mutex);
        // Taking the pointer out under the lock leaves m_input null, so a repeated stop finds
        // nothing to do.
        input = std::move(m_input);
    }
    // Outside the lock: a block on its way reads the options.
    if (input)
        input->Stop();
    m_micLevel.store(0);
}

double StandInAudio::Gain(bool mic)
{
    std::lock_guard lock(m_mutex);
    if (m_options[mic ? OptionMicMute : OptionSpeakerMute] != 0)
        return 0;
    // Clamping keeps the gain at 1 or less, so a scaled sample still fits 16 bits: at volume 80,
    // 10000 becomes 8000.
    return std::clamp(m_options[mic ? OptionMicVolume : OptionSpeakerVolume], 0, 100) / 100.0;
}

void StandInAudio::Captured(const std::int16_t *samples, int count)
{
    const double gain = Gain(true);
    std::vector<std::int16_t> block(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        block[std::size_t(i)] = std::int16_t(std::lround(samples[i] * gain));
    m_micLevel.store(PeakLevel(block.data(), count));
    // Hearing the own microphone (the audio test's microphone test): it joins the room's mix.
    if (LocalPlay())
        StandInHost::Instance().Sound().PutVoice(kOwnVoice, block.data(), count);
    // Held during the call, so SetVoiceSink() cannot return while the old sink still runs. The
    // mutex is not recursive, so a sink must not call SetVoiceSink() itself.
    std::lock_guard lock(m_voiceMutex);
    if (m_voiceSink)
        m_voiceSink(block.data(), count);
}

bool StandInAudio::LocalPlay()
{
    std::lock_guard lock(m_mutex);
    // An option that was never set is created here as 0, which leaves local play off by default.
    return m_options[OptionLocalPlay] != 0;
}

void StandInAudio::SetVoiceSink(VoiceSink sink)
{
    std::lock_guard lock(m_voiceMutex);
    m_voiceSink = std::move(sink);
}

int StandInAudio::InitPlayback(std::uint8_t deviceIndex)
{
    StopPlayback();
    std::unique_ptr<AudioOutput> output;
    QAudioDevice device;
    const QString test = StandInDevices::TestOutput();
    if (!test.isEmpty() && deviceIndex == 0) {
        output = std::make_unique<WavAudioOutput>(test);
    } else {
        const int index = deviceIndex - (test.isEmpty() ? 0 : 1);
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        if (index < outputs.size()) {
            device = outputs[index];
            output = std::make_unique<DeviceAudioOutput>(device);
        }
    }
    if (!output || !output->Start())
        return 0;
    {
        std::lock_guard lock(m_mutex);
        m_output = std::move(output);
        m_playbackDevice = device;
    }
    // Registered only once m_output is in place, because Play() reads that pointer without taking
    // the lock.
    StandInHost::Instance().Sound().SetSpeaker(
        [this](const std::int16_t *samples, int count) { Play(samples, count); });
    return 1;
}

// The speaker callback is removed first and with m_mutex free: a block being played needs that
// mutex in Gain(), so waiting for it under the lock would deadlock.
void StandInAudio::StopPlayback()
{
    // Waits for a block being played; none comes after.
    StandInHost::Instance().Sound().SetSpeaker({});
    std::unique_ptr<AudioOutput> output;
    {
        std::lock_guard lock(m_mutex);
        output = std::move(m_output);
        m_playbackDevice = QAudioDevice();
    }
    if (output)
        output->Stop();
    m_speakerLevel.store(0);
}

void StandInAudio::Play(const std::int16_t *samples, int count)
{
    const double gain = Gain(false);
    std::vector<std::int16_t> block(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        block[std::size_t(i)] = std::int16_t(std::lround(samples[i] * gain));
    m_speakerLevel.store(PeakLevel(block.data(), count));
    // The output is replaced only after the room's sound stopped calling here.
    if (m_output)
        m_output->Write(block.data(), count);
}

QAudioDevice StandInAudio::PlaybackDevice()
{
    std::lock_guard lock(m_mutex);
    return m_playbackDevice;
}

int StandInAudio::GetOption(std::uint32_t option, std::int32_t *value)
{
    // The levels are measured, not stored as options: they are answered before the table is
    // searched, so a value set under these ids is not what a caller reads back.
    if (value && option == OptionMicLevel) {
        *value = m_micLevel.load();
        return 1;
    }
    if (value && option == OptionSpeakerLevel) {
        *value = m_speakerLevel.load();
        return 1;
    }
    std::lock_guard lock(m_mutex);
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
    // Stored unchecked, with the bits taken as signed: 0xFFFFFFFF reads back as -1, and as a
    // volume Gain() treats it as 0.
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
    {
        std::lock_guard lock(m_mutex);
        if (!m_pcmPlaying || (!data && length))
            return 0;
    }
    // Little-endian 16-bit samples; an odd last byte is no sample.
    std::vector<std::int16_t> samples(length / 2);
    // The bytes 34 12 make the sample 0x1234. Of 5 bytes, 2 samples are played, though the count
    // and the digest below cover all 5.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::uint16_t(data[2 * i] | data[2 * i + 1] << 8));
    // Outside the lock: the mixing thread reads the speaker's options while it holds the mix.
    if (!StandInHost::Instance().Sound().OfferTestSound(samples.data(), int(samples.size())))
        return 0;
    // Counted only after the piece was accepted, so one that is refused and offered again enters
    // the total and the digest once.
    std::lock_guard lock(m_mutex);
    m_pcmDigest.addData(QByteArrayView(data, qsizetype(length)));
    m_pcmBytes += length;
    return 1;
}

void StandInAudio::StopPcmPlayback()
{
    QString line;
    {
        std::lock_guard lock(m_mutex);
        // Only the first stop after a start writes a journal line; further stops return here.
        if (!m_pcmPlaying)
            return;
        m_pcmPlaying = false;
        line = QStringLiteral("audio PcmPlayback bytes=%1 md5=%2")
                   .arg(m_pcmBytes)
                   .arg(QString::fromLatin1(m_pcmDigest.result().toHex()));
    }
    StandInHost::Instance().Sound().EndTestSound();
    LoopbackService::Instance().Record(line);
}
