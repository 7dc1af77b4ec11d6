/*
 * Builds a media library out of in-memory objects and logs calls made on them. MakeLibrary() hands
 * out functions that create Channel objects, each holding its own capture and audio object; the
 * one shared Machine owns them, supplies the device counts and collects the journal. A new channel
 * doesn't know its number, so a test calls NumberChannels() once the media manager has made its
 * channels and before the calls whose lines it wants to read. Reset() starts over with a fresh
 * machine. Many calls are not logged and just give a fixed answer.
 */
#pragma once

#include "interfaces/IAudioEngine.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoCapture.h"
#include "media/MediaLibrary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// A media library whose channel objects, capture objects and audio engine write every call the
// room makes into one journal ("ch7 Render 1007", "audio StartCapture 2" ...), so that a test
// sees what reached the library and on which object.
namespace MediaJournal {

struct Machine
{
    int cameras = 1;
    int captureDevices = 2;
    int playbackDevices = 1;
    int startPlayResult = 1;
    QByteArray netSamples;
    QStringList journal;
    // Owns the channels; the library's callers get plain pointers, valid until Reset().
    std::vector<std::unique_ptr<class Channel>> made;
};

// An inline function has one static object for the whole program, so source files that include
// this header share the same machine and journal.
inline Machine &TheMachine()
{
    static Machine machine;
    return machine;
}

inline void Note(const QString &line)
{
    TheMachine().journal << line;
}

class Capture final : public IVideoCapture
{
public:
    explicit Capture(int channel) : m_name(QStringLiteral("capture%1").arg(channel)) {}
    bool deviceOk = true;

    int Start(int device, int, int, int, int, int, int, int, int, int, int, std::uint32_t) override
    {
        Note(QStringLiteral("%1 Start %2").arg(m_name).arg(device));
        return 1;
    }
    void Slot1(std::uint8_t) override {}
    void Slot2() override {}
    int GetSourceCount() override { return 0; }
    int GetSourceName(int, char16_t *, int) override { return 0; }
    void SelectSource(std::uint8_t) override {}
    int GetFormatCount() override { return 0; }
    int GetFormat(int, ST_VIDEO_FORMAT *) override { return -1; }
    void SetNetMode(int mode, int a, int b) override
    {
        Note(QStringLiteral("%1 SetNetMode %2 %3 %4").arg(m_name).arg(mode).arg(a).arg(b));
    }
    void Slot9() override {}
    void Slot10() override {}
    void StopCapture() override { Note(m_name + QStringLiteral(" StopCapture")); }
    int StartPlay(int channel, int, int, int, int, int bitrate, int, int, int, int, int,
                  const MediaPlayParams *) override
    {
        Note(QStringLiteral("%1 StartPlay %2 %3").arg(m_name).arg(channel).arg(bitrate));
        // Read from the machine rather than the capture, so one setting covers all channels and
        // survives SetNumber().
        return TheMachine().startPlayResult;
    }
    void Slot13() override {}
    void StopPlay() override { Note(m_name + QStringLiteral(" StopPlay")); }
    void EnableSend(std::uint32_t) override {}
    bool IsDeviceOk() override { return deviceOk; }

private:
    QString m_name;
};

class Audio final : public IAudioEngine
{
public:
    std::uint8_t StartCapture(std::uint8_t index) override
    {
        Note(QStringLiteral("audio StartCapture %1").arg(index));
        return 1;
    }
    void StopCapture() override { Note(QStringLiteral("audio StopCapture")); }
    int InitPlayback(std::uint8_t index) override
    {
        Note(QStringLiteral("audio InitPlayback %1").arg(index));
        return 1;
    }
    void StopPlayback() override { Note(QStringLiteral("audio StopPlayback")); }
    int GetOption(std::uint32_t, std::int32_t *) override { return 0; }
    int SetOption(std::uint32_t, const std::uint32_t *) override { return 1; }
    void Slot6() override {}
    void Slot7() override {}
    void Slot8() override {}
    void Slot9() override {}
    int StartPcmPlayback() override { return 1; }
    int PlayPcm(const std::uint8_t *, std::uint32_t) override { return 1; }
    void StopPcmPlayback() override {}
    void SetNotifyWindow(HWND) override {}
};

class Channel final : public IMediaChannel
{
public:
    Channel(int kind, int number)
        : m_kind(kind), m_name(QStringLiteral("ch%1").arg(number)), m_capture(number)
    {
    }
    Capture &GetCaptureObject() { return m_capture; }
    // Renames the channel and replaces its capture with a new one carrying the same number. The
    // capture keeps its address, so pointers from GetCapture() stay valid, but deviceOk goes back
    // to true; set it after numbering.
    void SetNumber(int number)
    {
        m_name = QStringLiteral("ch%1").arg(number);
        m_capture = Capture(number);
    }

    void Slot0() override {}
    void Slot1() override {}
    void Slot2() override {}
    void Init(IMediaHandler *) override {}
    // Only a channel of kind 0 has an audio engine; callers must expect null from other kinds.
    IAudioEngine *GetAudioEngine() override { return m_kind == 0 ? &m_audio : nullptr; }
    IVideoCapture *GetCapture() override { return &m_capture; }
    IVideoRenderer *GetPlayer(std::uint16_t) override { return nullptr; }
    int Login(std::uint16_t, const char *, std::uint16_t, std::uint32_t, std::int32_t) override
    {
        return 1;
    }
    void Logout() override {}
    void SetUseTCP(std::uint8_t) override {}
    int StartReceive(std::uint16_t id, std::uint32_t value) override
    {
        Note(QStringLiteral("%1 StartReceive %2 %3").arg(m_name).arg(id).arg(value));
        return 1;
    }
    int StopReceive(std::uint16_t id) override
    {
        Note(QStringLiteral("%1 StopReceive %2").arg(m_name).arg(id));
        return 1;
    }
    int Render(std::uint16_t id, std::uint16_t, std::uint32_t, HWND, std::uint32_t) override
    {
        Note(QStringLiteral("%1 Render %2").arg(m_name).arg(id));
        return 1;
    }
    int StopRender(std::uint16_t id) override
    {
        Note(QStringLiteral("%1 StopRender %2").arg(m_name).arg(id));
        return 1;
    }
    void EnableVideo(std::uint16_t, std::uint32_t) override {}
    void SetRecordHandler(std::uint32_t on, IRecordHandler *handler) override
    {
        // The handler is logged only as present (1) or absent (0), since a pointer value could
        // differ from run to run.
        Note(QStringLiteral("%1 SetRecordHandler %2 %3").arg(m_name).arg(on).arg(handler ? 1 : 0));
    }
    void SetOwnVideoState(std::uint32_t on) override
    {
        Note(QStringLiteral("%1 SetOwnVideoState %2").arg(m_name).arg(on));
    }
    void SetServerAddress(const char *) override {}
    void GetNetSamples(std::uint8_t *samples, std::uint32_t *length) override
    {
        const QByteArray &data = TheMachine().netSamples;
        // length comes in as the room in samples and goes out as the bytes copied: with 100 bytes
        // set and room for 40, 40 are copied and reported. Nothing is used up, so the next call
        // starts from the first byte again.
        const std::uint32_t n = std::min<std::uint32_t>(*length, std::uint32_t(data.size()));
        std::memcpy(samples, data.constData(), n);
        *length = n;
    }

private:
    int m_kind;
    QString m_name;
    Capture m_capture;
    Audio m_audio;
};

// Destroys the channels made so far along with the journal and settings, so nothing may still use
// a channel pointer by then.
inline void Reset()
{
    TheMachine() = Machine();
}

// Gives each channel object the number of the channel the media manager made it for.
template <class MediaManager>
void NumberChannels(const MediaManager &media)
{
    for (int c = 0; c < 8; ++c) {
        // The cast is right only for channels made by this library; a null channel is skipped.
        if (auto *channel = static_cast<Channel *>(media.Channel(c)))
            channel->SetNumber(c);
    }
}

inline CMediaLibrary MakeLibrary()
{
    MediaLibraryFunctions f;
    f.createChannel = [](int kind) -> IMediaChannel * {
        Machine &m = TheMachine();
        // Until NumberChannels() runs, the number is -1 and lines read ch-1 or capture-1.
        m.made.push_back(std::make_unique<Channel>(kind, -1));
        return m.made.back().get();
    };
    // Releasing does nothing because the machine owns the object; deleting it here would free it
    // twice.
    f.releaseChannel = [](IMediaChannel *) {};
    f.captureDeviceCount = [] { return TheMachine().captureDevices; };
    f.playbackDeviceCount = [] { return TheMachine().playbackDevices; };
    f.cameraCount = [] { return TheMachine().cameras; };
    return CMediaLibrary(f);
}

} // namespace MediaJournal
