#pragma once

#include "interfaces/IMediaChannel.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <mutex>
#include <set>

class AudioReceiver;
class RenderStream;
class SimulatedVoice;
class StandInAudio;
class StandInCapture;
class StreamReceiver;
class StreamSender;
class VoiceSender;

// One channel object. Renders every source it is asked for into the named window: an own
// source (the channel's logged-in id + channel) from the channel's camera or test picture at
// the capture's frame rate, a source of another client of the loopback server as that client's
// decoded H.264 pictures, any other source as the test picture of the loopback service's
// participant at that participant's frame rate. While the process is logged in through a
// loopback server, the channel's own source is encoded and sent there, and channel 0 sends its
// voice (Opus) while the microphone is captured; channel 0 receives the sound of the other
// clients whose sources it is asked to receive and plays it on the chosen playback device, and
// the voice of each simulated participant it receives while that participant speaks. A recorder
// registered with any channel gets the sound the room plays (RoomSound).
class StandInChannel final : public IMediaChannel
{
public:
    explicit StandInChannel(bool withAudio);
    ~StandInChannel();

    void Slot0() override {}
    void Slot1() override {}
    void Slot2() override {}
    void Init(IMediaHandler *handler) override;
    IAudioEngine *GetAudioEngine() override;
    IVideoCapture *GetCapture() override;
    IVideoRenderer *GetPlayer(std::uint16_t mediaId) override;
    int Login(std::uint16_t mediaId, const char *serverAddress, std::uint16_t port,
              std::uint32_t a, std::int32_t b) override;
    void Logout() override;
    void SetUseTCP(std::uint8_t flag) override;
    int StartReceive(std::uint16_t mediaId, std::uint32_t value) override;
    int StopReceive(std::uint16_t mediaId) override;
    int Render(std::uint16_t mediaId, std::uint16_t renderTag, std::uint32_t value, HWND window,
               std::uint32_t notifyMessage) override;
    int StopRender(std::uint16_t mediaId) override;
    void EnableVideo(std::uint16_t mediaId, std::uint32_t on) override;
    void SetRecordHandler(std::uint32_t on, IRecordHandler *handler) override;
    void SetOwnVideoState(std::uint32_t on) override;
    void SetServerAddress(const char *address) override;
    void GetNetSamples(std::uint8_t *samples, std::uint32_t *length) override;

private:
    // The handler as the service thread's answers see it: cleared when the channel logs out
    // or ends, so an answer on its way reaches nobody.
    struct Link
    {
        std::mutex mutex;
        IMediaHandler *handler = nullptr;
    };

    std::mutex m_mutex;
    IMediaHandler *m_handler = nullptr;
    std::shared_ptr<Link> m_link = std::make_shared<Link>();
    std::unique_ptr<StandInAudio> m_audio;
    std::unique_ptr<StandInCapture> m_capture;
    std::uint16_t m_loginId = 0;
    QByteArray m_server;
    std::uint8_t m_useTcp = 0;
    std::set<std::uint16_t> m_receiving;
    std::map<std::uint16_t, std::unique_ptr<RenderStream>> m_streams;
    std::map<std::uint16_t, std::unique_ptr<StreamReceiver>> m_receivers;
    std::map<std::uint16_t, std::unique_ptr<AudioReceiver>> m_audioReceivers;
    std::map<std::uint16_t, std::unique_ptr<SimulatedVoice>> m_voices;
    std::unique_ptr<StreamSender> m_sender;
    std::unique_ptr<VoiceSender> m_voiceSender;
    std::uint32_t m_ownVideo = 0;
    std::uint32_t m_levelTick = 0;
};
