#pragma once

#include "interfaces/IAudioEngine.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoCapture.h"
#include "interfaces/IVideoRenderer.h"
#include "interfaces/MediaPlayParams.h"
#include "media/MediaLibrary.h"
#include "media/MediaManagerHost.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A media library made of plain objects that record how the media manager calls them: in their
// fields, and every call that reaches the library as one line of the machine's journal
// ("ch7 Render 1007", "audio StartCapture 2", "capture0 StopCapture"), so that a test sees on
// which object of which channel a call arrived.
namespace FakeMedia {

// Adds a line to the journal of the machine.
void Note(const QString &line);

struct StartCall
{
    int device;
    int frameRate;
    int width;
    int height;
    int maxBitRate;
    int bitRateNormal = 0;
    int bitRateBig = 0;
};

class Capture final : public IVideoCapture
{
public:
    // The capture object's name in the journal; NumberChannels gives it its channel's number.
    QString name = QStringLiteral("capture");
    std::vector<StartCall> starts;
    std::vector<int> selected;
    int stops = 0;
    int startResult = 1;
    bool deviceOk = true;
    int netMode = -1;

    int Start(int device, int, int, int frameRate, int, int bitRateNormal, int, int bitRateBig,
              int maxBitRate, int width, int height, std::uint32_t) override
    {
        starts.push_back({device, frameRate, width, height, maxBitRate, bitRateNormal, bitRateBig});
        Note(QStringLiteral("%1 Start %2").arg(name).arg(device));
        return startResult;
    }
    void Slot1(std::uint8_t) override {}
    void Slot2() override {}
    int GetSourceCount() override { return 2; }
    int GetSourceName(int index, char16_t *name, int capacity) override;
    void SelectSource(std::uint8_t input) override { selected.push_back(input); }
    int GetFormatCount() override { return 3; }
    int GetFormat(int index, ST_VIDEO_FORMAT *format) override;
    void SetNetMode(int mode, int a, int b) override
    {
        netMode = mode;
        Note(QStringLiteral("%1 SetNetMode %2 %3 %4").arg(name).arg(mode).arg(a).arg(b));
    }
    void Slot9() override {}
    void Slot10() override {}
    void StopCapture() override
    {
        ++stops;
        Note(name + QStringLiteral(" StopCapture"));
    }
    // The bit rates of the media files played, and how often playing was stopped.
    std::vector<int> playBitrates;
    int playResult = 1;
    int playStops = 0;
    int StartPlay(int channel, int, int, int, int, int bitrate, int, int, int, int, int,
                  const MediaPlayParams *) override
    {
        playBitrates.push_back(bitrate);
        Note(QStringLiteral("%1 StartPlay %2 %3").arg(name).arg(channel).arg(bitrate));
        return playResult;
    }
    // The playback commands with the record's fields at the call; command 4 writes
    // playDuration and playPosition into the record.
    struct PlayCall
    {
        int command;
        std::uint32_t paused;
        double position;
        std::int32_t volume;
    };
    std::vector<PlayCall> playCalls;
    double playDuration = 0;
    double playPosition = 0;
    int PlayControl(MediaPlayParams *params, int command) override
    {
        playCalls.push_back({command, params->paused, params->position, params->volume});
        if (command == PlayRefresh) {
            params->duration = playDuration;
            params->position = playPosition;
        }
        return 1;
    }
    void StopPlay() override
    {
        ++playStops;
        Note(name + QStringLiteral(" StopPlay"));
    }
    void EnableSend(std::uint32_t) override {}
    bool IsDeviceOk() override { return deviceOk; }
};

class Audio final : public IAudioEngine
{
public:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> options;   // every write, in order
    std::map<std::uint32_t, std::int32_t> values;                    // what reads answer
    int captureStarts = 0;
    std::uint8_t StartCapture(std::uint8_t index) override
    {
        ++captureStarts;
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
    int GetOption(std::uint32_t option, std::int32_t *value) override
    {
        const auto it = values.find(option);
        if (it == values.end() || !value)
            return 0;
        *value = it->second;
        return 1;
    }
    int SetOption(std::uint32_t option, const std::uint32_t *value) override
    {
        options.emplace_back(option, *value);
        return 1;
    }
    void Slot6() override {}
    void Slot7() override {}
    void Slot8() override {}
    void Slot9() override {}
    int StartPcmPlayback() override { return 1; }
    int PlayPcm(const std::uint8_t *, std::uint32_t) override { return 1; }
    void StopPcmPlayback() override {}
    void SetNotifyWindow(HWND) override {}
};

// The player of a rendered source: remembers the display rectangle it was given.
class Player final : public IVideoRenderer
{
public:
    QRect displayRect;
    void Slot0() override {}
    void Slot1() override {}
    void SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) override
    {
        displayRect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    void Slot3() override {}
    int Snapshot(const char16_t *) override { return 0; }
    void SetCaption(const char16_t *, std::int32_t, std::int32_t, std::int32_t) override {}
};

class Channel final : public IMediaChannel
{
public:
    explicit Channel(int kind) : kind(kind) {}
    int kind;
    // The channel's name in the journal ("ch<number>"); NumberChannels sets it.
    QString name = QStringLiteral("ch");
    Capture capture;
    Audio audio;
    std::vector<std::uint16_t> logins;

    void Slot0() override {}
    void Slot1() override {}
    void Slot2() override {}
    void Init(IMediaHandler *) override {}
    IAudioEngine *GetAudioEngine() override { return kind == 0 ? &audio : nullptr; }
    IVideoCapture *GetCapture() override { return &capture; }
    // With offerPlayers, every rendered source has the channel's one player.
    bool offerPlayers = false;
    Player player;
    IVideoRenderer *GetPlayer(std::uint16_t id) override
    {
        const bool rendered = std::find(renders.begin(), renders.end(), id) != renders.end();
        return offerPlayers && rendered ? &player : nullptr;
    }
    // Runs inside each log-in, where a library would start to connect (it never answers).
    std::function<void()> onLogin;
    int Login(std::uint16_t id, const char *, std::uint16_t, std::uint32_t, std::int32_t) override
    {
        logins.push_back(id);
        if (onLogin)
            onLogin();
        return 1;
    }
    void Logout() override {}
    void SetUseTCP(std::uint8_t) override {}
    std::vector<std::uint16_t> receiveStops;
    std::vector<std::uint16_t> renders;
    std::vector<std::uint16_t> renderStops;
    int StartReceive(std::uint16_t id, std::uint32_t value) override
    {
        Note(QStringLiteral("%1 StartReceive %2 %3").arg(name).arg(id).arg(value));
        return 1;
    }
    int StopReceive(std::uint16_t id) override
    {
        receiveStops.push_back(id);
        Note(QStringLiteral("%1 StopReceive %2").arg(name).arg(id));
        return 1;
    }
    int Render(std::uint16_t id, std::uint16_t, std::uint32_t, HWND, std::uint32_t) override
    {
        renders.push_back(id);
        Note(QStringLiteral("%1 Render %2").arg(name).arg(id));
        return 1;
    }
    int StopRender(std::uint16_t id) override
    {
        renderStops.push_back(id);
        Note(QStringLiteral("%1 StopRender %2").arg(name).arg(id));
        return 1;
    }
    void EnableVideo(std::uint16_t, std::uint32_t) override {}
    void SetRecordHandler(std::uint32_t on, IRecordHandler *handler) override
    {
        Note(QStringLiteral("%1 SetRecordHandler %2 %3").arg(name).arg(on).arg(handler ? 1 : 0));
    }
    void SetOwnVideoState(std::uint32_t on) override
    {
        Note(QStringLiteral("%1 SetOwnVideoState %2").arg(name).arg(on));
    }
    void SetServerAddress(const char *) override {}
    // The samples handed out, and the length the channel reports (more than it wrote when a
    // test makes it misbehave).
    QByteArray netSamples;
    std::int64_t reportedLength = -1;
    void GetNetSamples(std::uint8_t *samples, std::uint32_t *length) override
    {
        const std::uint32_t n = std::min<std::uint32_t>(*length, std::uint32_t(netSamples.size()));
        std::memcpy(samples, netSamples.constData(), n);
        *length = reportedLength >= 0 ? std::uint32_t(reportedLength) : n;
    }
};

// The machine the fake library reports.
struct Machine
{
    int cameras = 1;
    QStringList captureDevices{QStringLiteral("Mic A"), QStringLiteral("Mic B")};
    QStringList playbackDevices{QStringLiteral("Speaker")};
    std::vector<std::unique_ptr<Channel>> made;     // in the order they were made
    QStringList journal;
};

// The one machine the library's plain functions see; reset by each test.
Machine &TheMachine();
void ResetMachine();
CMediaLibrary MakeLibrary();

// Names each channel object, and its capture object, after the channel the media manager made
// it for, as the journal shows them.
template <class MediaManager>
void NumberChannels(const MediaManager &media)
{
    for (int c = 0; c < 8; ++c) {
        if (auto *channel = static_cast<Channel *>(media.Channel(c))) {
            channel->name = QStringLiteral("ch%1").arg(c);
            channel->capture.name = QStringLiteral("capture%1").arg(c);
        }
    }
}

// Records what the media manager tells the room.
class Host : public IMediaManagerHost
{
public:
    MediaConferenceLimits limits;
    struct Sent
    {
        std::uint16_t target;
        std::uint16_t code;
        QByteArray data;
    };
    std::vector<Sent> sent;
    std::vector<std::uint16_t> stateNotifies;
    int startFailures = 0;
    int deviceTimerResets = 0;

    HWND RoomWindow() const override { return nullptr; }
    MediaConferenceLimits ConferenceLimits() const override { return limits; }
    void UpdateUserVideoState(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                              std::uint8_t, std::uint8_t) override {}
    void OnUserStateNotify(std::uint16_t mediaId, std::uint32_t) override
    {
        stateNotifies.push_back(mediaId);
    }
    void CloseUserVideo(std::uint16_t) override {}
    void ShowVideoStartFailed() override { ++startFailures; }
    int SendConfCommand(std::uint16_t target, std::uint16_t code, const void *data,
                        std::uint16_t length) override
    {
        sent.push_back({target, code, QByteArray(static_cast<const char *>(data), length)});
        return 0;
    }
    void ResetDeviceTimer() override { ++deviceTimerResets; }
};

} // namespace FakeMedia
