/*
 * Plays one room effect at a time from a table that ties each effect to its command byte, length,
 * sound file and texts. Play starts the file, records the start tick and arms a timer; OnTimer
 * arms it again until the effect's length has passed, then calls StopSound. OnRemoteCommand goes
 * through the same Play and StopSound with send false, so a received command is not sent on.
 * Callbacks for playing and time replace the built-in player and clock when set.
 */
#include "chat/SoundEffects.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"

#include <QFileInfo>

#include <chrono>

namespace {

struct EffectInfo
{
    CSoundEffects::Effect effect;
    char code;
    std::uint32_t durationMs;
    std::size_t soundIndex;   // in g_AppInfo.strSoundFiles
    unsigned noticeText;
    const char *logText;
};

// g_AppInfo.strSoundFiles holds clapping, start of conference, cheers, music, call.
constexpr EffectInfo kEffects[] = {
    {CSoundEffects::BroadcastChime, '0', 31000, 1, 7800, "播放会议广播 send=%d"},
    {CSoundEffects::IntermissionMusic, '1', 40000, 3, 7803, "播放中场音乐 send=%d"},
    {CSoundEffects::Applause, '2', 8000, 0, 7806, "播放鼓掌 send=%d"},
    {CSoundEffects::Cheer, '3', 19000, 2, 7809, "播放喝彩 send=%d"},
};

const EffectInfo *Find(CSoundEffects::Effect effect)
{
    for (const EffectInfo &info : kEffects) {
        if (info.effect == effect)
            return &info;
    }
    return nullptr;
}

} // namespace

CSoundEffects::CSoundEffects(QObject *parent) : CWndT<QObject>(parent) {}

// A sound still playing ends with its player.
CSoundEffects::~CSoundEffects() = default;

CSoundEffects::Effect CSoundEffects::FromCode(char code)
{
    for (const EffectInfo &info : kEffects) {
        if (info.code == code)
            return info.effect;
    }
    return None;
}

char CSoundEffects::Code(Effect effect)
{
    const EffectInfo *info = Find(effect);
    return info ? info->code : 0;
}

std::uint32_t CSoundEffects::Duration(Effect effect)
{
    const EffectInfo *info = Find(effect);
    return info ? info->durationMs : 0;
}

QString CSoundEffects::SoundFile(Effect effect)
{
    const EffectInfo *info = Find(effect);
    return info ? g_AppInfo.strSoundFiles[info->soundIndex] : QString();
}

std::uint32_t CSoundEffects::Now() const
{
    if (m_clock)
        return m_clock();
    using namespace std::chrono;
    // Cut to 32 bits, the millisecond count wraps about every 49.7 days; OnTimer's subtraction
    // allows for that.
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool CSoundEffects::PlayFile(const QString &path)
{
    if (m_play)
        return m_play(path);
    if (path.isEmpty()) {
        m_sound.Stop();
        return true;
    }
    // The old sound is stopped here too, so it does not play on under the new effect's name.
    if (!QFileInfo::exists(path)) {
        m_sound.Stop();
        QV_LOG_WARN("sound file missing: %s", qUtf8Printable(path));
        return false;
    }
    return m_sound.Play(path);
}

void CSoundEffects::Play(Effect effect, bool send)
{
    const EffectInfo *info = Find(effect);
    if (!info)
        return;
    // The table's text is the format string, so each entry needs exactly one %d for the send flag.
    QV_LOG_INFO(info->logText, send ? 1 : 0);
    PlayFile(SoundFile(effect));
    if (m_note)
        m_note(GetLangString(info->noticeText));
    m_current = effect;
    m_startTick = Now();
    SetTimer(kPollTimer, kPollMs);
    if (send && m_send) {
        // The sender gets a pointer to this local byte, so it must finish with it or copy it
        // before returning.
        const std::uint8_t code = std::uint8_t(info->code);
        m_send(&code, 1);
    }
    if (m_changed)
        m_changed(m_current);
}

void CSoundEffects::StopSound(bool send)
{
    PlayFile(QString());
    m_current = None;
    KillTimer(kPollTimer);
    if (send && m_send)
        m_send(nullptr, 0);
    if (m_changed)
        m_changed(m_current);
}

bool CSoundEffects::OnRemoteCommand(const std::uint8_t *data, std::uint16_t length)
{
    if (length == 0) {
        StopSound(false);
        return true;
    }
    // Byte '2' alone gives Applause; a null pointer, a longer command or an unknown byte gives
    // None, and whatever is playing goes on.
    const Effect effect = length == 1 && data ? FromCode(char(data[0])) : None;
    if (effect == None)
        return false;
    Play(effect, false);
    return true;
}

void CSoundEffects::OnTimer(UINT_PTR id)
{
    if (id != kPollTimer)
        return;
    KillTimer(kPollTimer);
    if (m_current == None)
        return;
    // Unsigned subtraction stays right across a wrap: from 0xFFFFFF00 to 0x100 is 0x200, or 512
    // ms.
    const std::uint32_t elapsed = Now() - m_startTick;
    if (elapsed >= Duration(m_current))
        StopSound(false);
    else
        SetTimer(kPollTimer, kPollMs);
}
