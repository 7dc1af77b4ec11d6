/*
 * Holds the volume, mute, level and phase of both devices in pairs indexed by Device, and carries
 * them between the status bar and the audio engine. Attach settles the first values, PollEngine
 * then brings in the engine's changes, and ToggleMute and SetSliderPos send the user's. Read and
 * Write take no lock themselves, so their callers hold m_lock around them.
 */
#include "room/StatusBarAudio.h"

#include "foundation/Log.h"
#include "foundation/XAutoCritical.h"
#include "interfaces/IAudioEngine.h"

#include <algorithm>

namespace {

// The order in these tables must match Device: microphone first, then speaker.
constexpr uint32_t kVolumeOption[2] = {IAudioEngine::OptionMicVolume,
                                       IAudioEngine::OptionSpeakerVolume};
constexpr uint32_t kMuteOption[2] = {IAudioEngine::OptionMicMute,
                                     IAudioEngine::OptionSpeakerMute};
constexpr uint32_t kLevelOption[2] = {IAudioEngine::OptionMicLevel,
                                      IAudioEngine::OptionSpeakerLevel};

} // namespace

int StatusBarAudio::ScaleLevel(int level)
{
    // The division drops the fraction: 33 gives 39, 83 gives 99, and from 84 on the result is 100.
    return std::clamp(level * 12 / 10, 0, 100);
}

int StatusBarAudio::NextPhase(int phase, int scaledLevel)
{
    if (scaledLevel <= 0)
        return 0;
    return phase >= kLastPhase ? 0 : phase + 1;
}

int32_t StatusBarAudio::Read(uint32_t option) const
{
    int32_t value = 0;
    // A failed read counts as 0 whatever the engine left in value, so callers cannot tell it from
    // a real 0.
    if (m_pEngine && !m_pEngine->GetOption(option, &value))
        value = 0;
    return value;
}

void StatusBarAudio::Write(uint32_t option, int32_t value)
{
    const uint32_t raw = uint32_t(value);
    if (m_pEngine)
        m_pEngine->SetOption(option, &raw);
}

void StatusBarAudio::Attach(IAudioEngine *engine)
{
    QV_LOG_INFO("SetAudioControl 开始设置和获取音频参数1");
    m_pEngine = engine;
    // Without an engine the kept volumes and mutes stay, which lets a mute last until the next
    // engine arrives.
    if (!engine)
        return;
    XAutoCritical lock(&m_lock);
    m_volume[Speaker] = Read(kVolumeOption[Speaker]);
    m_volume[Mic] = Read(kVolumeOption[Mic]);
    QV_LOG_INFO("SetAudioControl 开始设置和获取音频参数2");
    for (Device device : {Mic, Speaker}) {
        // A mute the engine kept from before is cleared, so that a conference starts with
        // sound. A mute the user chose on the bar stands: one clicked before the media
        // connection was ready, or before a reconnection hands the engine over again.
        const int32_t engineMuted = Read(kMuteOption[device]) != 0 ? 1 : 0;
        // Only a difference is written: engine 1 against a kept 0 unmutes the device, engine 0
        // against a kept 1 mutes it.
        if (engineMuted != m_muted[device])
            Write(kMuteOption[device], m_muted[device]);
        QV_LOG_INFO(device == Mic ? "SetAudioControl 开始设置和获取音频参数3"
                                  : "SetAudioControl 结束设置和获取音频参数4");
    }
}

StatusBarAudio::Poll StatusBarAudio::PollEngine(bool micPopupOpen, bool speakerPopupOpen)
{
    Poll poll;
    // Starting from the kept volumes means that no volume change is reported without an engine,
    // while the zero levels send both phases back to 0.
    int32_t volume[2] = {m_volume[Mic], m_volume[Speaker]};
    int32_t level[2] = {0, 0};
    if (m_pEngine) {
        XAutoCritical lock(&m_lock);
        for (Device device : {Mic, Speaker}) {
            volume[device] = Read(kVolumeOption[device]);
            level[device] = Read(kLevelOption[device]);
            // Any non-zero value becomes 1, so that it compares equal to a kept mute. On a
            // difference the engine's state wins here, unlike in Attach.
            const int32_t muted = Read(kMuteOption[device]) != 0 ? 1 : 0;
            if (muted != m_muted[device]) {
                m_muted[device] = muted;
                (device == Mic ? poll.micMuteChanged : poll.speakerMuteChanged) = true;
            }
        }
    }
    const bool popupOpen[2] = {micPopupOpen, speakerPopupOpen};
    // This loop runs after the mutes are updated, so a microphone found muted in this same poll no
    // longer reports a phase change.
    for (Device device : {Mic, Speaker}) {
        m_level[device] = ScaleLevel(level[device]);
        const int32_t phase = NextPhase(m_phase[device], m_level[device]);
        const bool moved = phase != m_phase[device];
        m_phase[device] = phase;
        // A muted microphone keeps its picture; the speaker animates regardless.
        if (moved && !(device == Mic && m_muted[Mic]))
            (device == Mic ? poll.micPhaseChanged : poll.speakerPhaseChanged) = true;
        // While the pop-up is open the kept volume is left alone; a difference that remains is
        // reported by the first poll after it closes.
        if (!popupOpen[device] && volume[device] != m_volume[device]) {
            m_volume[device] = volume[device];
            (device == Mic ? poll.micVolumeChanged : poll.speakerVolumeChanged) = true;
        }
    }
    return poll;
}

bool StatusBarAudio::ToggleMute(Device device)
{
    XAutoCritical lock(&m_lock);
    m_muted[device] = m_muted[device] ? 0 : 1;
    // Without an engine nothing is sent, but the new state is kept and Attach writes it later.
    Write(kMuteOption[device], m_muted[device]);
    return m_muted[device] != 0;
}

bool StatusBarAudio::SetSliderPos(Device device, int position)
{
    // The slider counts from the top: position 30 gives volume 70, and 130 is first limited to 100
    // and gives 0.
    const int32_t value = 100 - std::clamp(position, 0, 100);
    if (value == m_volume[device])
        return false;
    XAutoCritical lock(&m_lock);
    Write(kVolumeOption[device], value);
    // Keeping the value just sent stops the next poll from reporting the user's own move as a
    // change, provided the engine took it.
    m_volume[device] = value;
    return true;
}

int StatusBarAudio::RefreshVolume(Device device)
{
    if (m_pEngine) {
        XAutoCritical lock(&m_lock);
        // The volume is stored without a change being reported, so the caller has to show the
        // returned value itself.
        m_volume[device] = Read(kVolumeOption[device]);
    }
    return m_volume[device];
}
