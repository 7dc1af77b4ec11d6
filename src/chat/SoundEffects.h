#pragma once

#include "interfaces/SoundPlayer.h"
#include "platform/WndCore.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>


// The four sound effects of the room's sound panel: the conference-start chime, intermission
// music, applause and cheers. Playing an effect plays its sound file, writes a notice line and,
// when asked to, tells every other participant to play it too (conference command 296 with the
// effect's code byte, no data for stop); each effect ends by itself after its fixed length.
// One effect plays at a time. UI thread only.
class CSoundEffects : public CWndT<QObject>
{
public:
    enum Effect : std::uint16_t {
        None = 0,
        BroadcastChime = 1,
        IntermissionMusic = 2,
        Applause = 3,
        Cheer = 4,
    };
    static constexpr std::uint16_t kSoundCommand = 296;
    static constexpr UINT_PTR kPollTimer = 102;
    static constexpr UINT kPollMs = 500;

    // Sends the conference command to everybody (data null and length 0 for stop).
    using Sender = std::function<void(const std::uint8_t *data, std::uint16_t length)>;
    using NoteSink = std::function<void(const QString &text)>;
    // Plays a sound file (ending what plays), or stops any sound with an empty path; false when
    // the file cannot be played.
    using SoundPlayer = std::function<bool(const QString &path)>;
    using Clock = std::function<std::uint32_t()>;
    // Told the effect now playing (None after a stop), wherever the change came from.
    using ChangeSink = std::function<void(Effect current)>;

    explicit CSoundEffects(QObject *parent = nullptr);
    ~CSoundEffects() override;

    void SetSender(Sender sender) { m_send = std::move(sender); }
    void SetNoteSink(NoteSink sink) { m_note = std::move(sink); }
    void SetSoundPlayer(SoundPlayer player) { m_play = std::move(player); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetChangeSink(ChangeSink sink) { m_changed = std::move(sink); }

    void PlayBroadcastChime(bool send) { Play(BroadcastChime, send); }
    void PlayIntermissionMusic(bool send) { Play(IntermissionMusic, send); }
    void PlayApplause(bool send) { Play(Applause, send); }
    void PlayCheer(bool send) { Play(Cheer, send); }
    void Play(Effect effect, bool send);
    void StopSound(bool send);
    // A participant's command 296: one byte '0'..'3' plays that effect, no data stops; false
    // for anything else. Nothing is sent back.
    bool OnRemoteCommand(const std::uint8_t *data, std::uint16_t length);

    Effect Current() const { return m_current; }
    // The effect of a code byte '0'..'3'; None for any other byte.
    static Effect FromCode(char code);
    static char Code(Effect effect);
    static std::uint32_t Duration(Effect effect);
    static QString SoundFile(Effect effect);

protected:
    void OnTimer(UINT_PTR id) override;

private:
    bool PlayFile(const QString &path);
    std::uint32_t Now() const;

    Effect m_current = None;
    std::uint32_t m_startTick = 0;
    Sender m_send;
    NoteSink m_note;
    SoundPlayer m_play;
    Clock m_clock;
    ChangeSink m_changed;
    CSoundPlayer m_sound;
};
