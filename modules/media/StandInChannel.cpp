/*
 * Routes media source ids to the objects that show, play or send them. Render and StopRender
 * handle pictures, StartReceive and StopReceive handle sound, and the two pairs share the audio
 * receiver of a source whose low three bits are 7. Login swaps the senders and, on the channel
 * with audio, reports the result later on the service thread through Link. m_mutex guards the maps
 * and the login id, while Link has a mutex of its own. Init has to come before Login, which copies
 * the handler.
 */
#include "StandInChannel.h"

#include "AudioReceiver.h"
#include "RenderStream.h"
#include "RoomSound.h"
#include "SimulatedVoice.h"
#include "StandInAudio.h"
#include "StandInCapture.h"
#include "StandInHost.h"
#include "CameraFeed.h"
#include "StreamReceiver.h"
#include "StreamSender.h"
#include "VoiceSender.h"

#include "LoopbackService.h"

#include "interfaces/IMediaHandler.h"

#include <QString>

#include <cstring>

StandInChannel::StandInChannel(bool withAudio)
    : m_audio(withAudio ? std::make_unique<StandInAudio>() : nullptr)
    , m_capture(std::make_unique<StandInCapture>())
{
    if (m_audio)
        StandInHost::Instance().SetAudio(m_audio.get());
}

StandInChannel::~StandInChannel()
{
    StandInHost::Instance().Sound().SetRecorder(this, nullptr);
    if (m_audio) {
        m_audio->SetVoiceSink({});
        StandInHost::Instance().ReleaseAudio(m_audio.get());
    }
    m_capture->StopPlay();
    {
        std::lock_guard lock(m_link->mutex);
        m_link->handler = nullptr;
    }
    // Filled by the swaps and destroyed at the closing brace, after m_mutex is free but while
    // m_capture still exists. The stream sender's thread reads the capture through a reference
    // until its destructor joins it.
    std::map<std::uint16_t, std::unique_ptr<RenderStream>> streams;
    std::map<std::uint16_t, std::unique_ptr<StreamReceiver>> receivers;
    std::map<std::uint16_t, std::unique_ptr<AudioReceiver>> audioReceivers;
    std::map<std::uint16_t, std::unique_ptr<SimulatedVoice>> voices;
    std::unique_ptr<StreamSender> sender;
    std::unique_ptr<VoiceSender> voiceSender;
    {
        std::lock_guard lock(m_mutex);
        streams.swap(m_streams);
        receivers.swap(m_receivers);
        audioReceivers.swap(m_audioReceivers);
        voices.swap(m_voices);
        sender.swap(m_sender);
        voiceSender.swap(m_voiceSender);
    }
}

void StandInChannel::Init(IMediaHandler *handler)
{
    std::lock_guard lock(m_mutex);
    // Takes effect at the next Login, which copies it into m_link; answers already queued keep
    // using the handler stored there.
    m_handler = handler;
}

IAudioEngine *StandInChannel::GetAudioEngine()
{
    return m_audio.get();
}

IVideoCapture *StandInChannel::GetCapture()
{
    return m_capture.get();
}

// Null for an id that is not being rendered. The pointer stays owned by m_streams and ends with
// StopRender, a new Render of the same id or the channel; Logout does not touch the streams.
IVideoRenderer *StandInChannel::GetPlayer(std::uint16_t mediaId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(mediaId);
    return it == m_streams.end() ? nullptr : it->second.get();
}

// Returns 1 whatever comes of the connection; the handler gets the real result as 1 or 0. A
// repeated Login replaces both senders, and an id of 0 or one not attached to a loopback server
// leaves the channel without them.
int StandInChannel::Login(std::uint16_t mediaId, const char *serverAddress, std::uint16_t port,
                          std::uint32_t, std::int32_t)
{
    IMediaHandler *handler = nullptr;
    std::unique_ptr<StreamSender> oldSender;
    std::unique_ptr<VoiceSender> oldVoice;
    {
        std::lock_guard lock(m_mutex);
        m_loginId = mediaId;
        m_capture->SetMediaId(mediaId);
        m_server = serverAddress ? QByteArray(serverAddress, qsizetype(strnlen(serverAddress, 15)))
                                 : QByteArray();
        handler = m_handler;
        oldSender = std::move(m_sender);
        if (m_audio)
            m_audio->SetVoiceSink({});
        oldVoice = std::move(m_voiceSender);
        // Logged in to the conference through a loopback server: the own source and the
        // microphone's voice go there.
        if (mediaId && LoopbackService::Instance().Media().IsAttached(mediaId)) {
            m_sender = std::make_unique<StreamSender>(mediaId, *m_capture);
            if (m_audio) {
                m_voiceSender = std::make_unique<VoiceSender>(mediaId);
                // The sink keeps this bare pointer, so Login, Logout and the destructor empty the
                // sink before they move m_voiceSender away.
                VoiceSender *voice = m_voiceSender.get();
                m_audio->SetVoiceSink([voice](const std::int16_t *samples, int count) {
                    voice->Send(samples, count);
                });
            }
        }
    }
    // Channel 0 (the one with the audio engine) carries the participant's connection: it is
    // recorded once and answered with the media and the stream server's connection.
    if (!m_audio)
        return 1;
    LoopbackService &service = LoopbackService::Instance();
    service.Record(QStringLiteral("MediaLogin %1:%2 user=%3")
                       .arg(QString::fromLatin1(m_server))
                       .arg(port)
                       .arg(mediaId));
    const int connected =
        !service.IsConnectionDown()
                && (service.FindServer(QString::fromLatin1(m_server))
                    || service.FindRelay(QString::fromLatin1(m_server)))
            ? 1
            : 0;
    {
        // Set before the answer is queued; otherwise the service thread could run it first and
        // find no handler.
        std::lock_guard lock(m_link->mutex);
        m_link->handler = handler;
    }
    // The queued answer does not keep the Link alive or touch the channel. If the channel is gone
    // by then, lock() gives null and nothing is called.
    std::weak_ptr<Link> weak = m_link;
    service.RunOnServiceThread(0, [weak, connected] {
        if (const std::shared_ptr<Link> link = weak.lock()) {
            // Held through both calls, so a Logout or destructor on another thread waits until
            // this pair of answers is delivered.
            std::lock_guard lock(link->mutex);
            if (link->handler) {
                link->handler->OnConnectedMediaServer(connected);
                link->handler->OnConnectedStreamServer(connected);
            }
        }
    });
    return 1;
}

void StandInChannel::Logout()
{
    {
        // Released before m_mutex is taken, as the two are not held together here or in Login. A
        // handler called under the Link's mutex can therefore call methods that need only m_mutex
        // without a circular wait.
        std::lock_guard lock(m_link->mutex);
        m_link->handler = nullptr;
    }
    // Declared before the lock_guard and so destroyed after it: the mutex is free again when the
    // senders and receivers shut down.
    std::unique_ptr<StreamSender> sender;
    std::unique_ptr<VoiceSender> voiceSender;
    std::map<std::uint16_t, std::unique_ptr<AudioReceiver>> audioReceivers;
    std::map<std::uint16_t, std::unique_ptr<SimulatedVoice>> voices;
    std::lock_guard lock(m_mutex);
    if (m_audio)
        m_audio->SetVoiceSink({});
    sender = std::move(m_sender);
    voiceSender = std::move(m_voiceSender);
    audioReceivers.swap(m_audioReceivers);
    voices.swap(m_voices);
    m_loginId = 0;
    m_receiving.clear();
}

void StandInChannel::SetUseTCP(std::uint8_t flag)
{
    std::lock_guard lock(m_mutex);
    m_useTcp = flag;
}

int StandInChannel::StartReceive(std::uint16_t mediaId, std::uint32_t)
{
    LoopbackService &service = LoopbackService::Instance();
    {
        std::lock_guard lock(m_mutex);
        if (!m_receiving.insert(mediaId).second)
            return 1;
        // The sound of another client of the loopback server, or the voice of a simulated
        // participant (his first source), which this process makes itself.
        const bool own = m_loginId && (mediaId & 0xFFF8) == (m_loginId & 0xFFF8);
        // An id is a multiple of 8 plus a channel from 0 to 7. Logged in as 1232, ids 1232 to 1239
        // are own and get no receiver, while 1240 is someone else's. A receiver that Render
        // already made is kept.
        if (m_audio && mediaId && !own && !m_audioReceivers.count(mediaId)) {
            const bool simulated =
                service.FindParticipant(std::uint16_t(mediaId & 0xFFF8)).has_value();
            // For a simulated participant with base 1240, id 1240 gets a receiver and a voice and
            // 1241 gets neither. Other ids get a receiver on whatever channel, provided the hub
            // has an attachment.
            if (simulated ? (mediaId & 7) == 0 : service.Media().AnyAttached())
                m_audioReceivers[mediaId] =
                    std::make_unique<AudioReceiver>(mediaId);
            if (simulated && (mediaId & 7) == 0)
                m_voices[mediaId] = std::make_unique<SimulatedVoice>(mediaId);
        }
    }
    // What the client receives (a participant's audio, his videos) shows in the journal.
    service.Record(QStringLiteral("MediaStartReceive media=%1").arg(mediaId));
    return 1;
}

int StandInChannel::StopReceive(std::uint16_t mediaId)
{
    std::unique_ptr<AudioReceiver> audio;
    std::unique_ptr<SimulatedVoice> voice;
    std::lock_guard lock(m_mutex);
    if (const auto it = m_voices.find(mediaId); it != m_voices.end()) {
        voice = std::move(it->second);
        m_voices.erase(it);
    }
    if (const auto it = m_audioReceivers.find(mediaId); it != m_audioReceivers.end()) {
        audio = std::move(it->second);
        m_audioReceivers.erase(it);
    }
    return m_receiving.erase(mediaId) ? 1 : 0;
}

// Tries an own source first, then a simulated participant, then another client, and last falls
// back to a name without a feed. Rendering an id again replaces its stream, so no StopRender is
// needed in between. Returns 0 without an id or a window.
int StandInChannel::Render(std::uint16_t mediaId, std::uint16_t, std::uint32_t, HWND window,
                           std::uint32_t notifyMessage)
{
    if (!mediaId || !window)
        return 0;
    RenderStream::Source source;
    source.mediaId = mediaId;
    std::unique_ptr<RenderStream> old;
    std::lock_guard lock(m_mutex);
    const std::uint16_t ownBase = std::uint16_t(m_loginId & 0xFFF8);
    if (m_loginId && (mediaId & 0xFFF8) == ownBase) {
        const int channel = mediaId & 7;
        // Channels count from 0 and names from 1: logged in as 1232, id 1234 is channel 2 and
        // shows as Camera 3.
        source.name = QStringLiteral("Camera %1").arg(channel + 1);
        source.frameRate = m_capture->IsPlaying() || m_capture->IsCapturing()
                               ? m_capture->FrameRate()
                               : 15;
        source.camera = m_capture->Feed();
    } else if (const auto participant =
                   LoopbackService::Instance().FindParticipant(std::uint16_t(mediaId & 0xFFF8))) {
        source.name = participant->name;
        if (mediaId & 7)
            source.name += QStringLiteral("-%1").arg((mediaId & 7) + 1);
        source.frameRate = participant->frameRate;
    } else if (LoopbackService::Instance().Media().AnyAttached()) {
        // Another client of the loopback server: its pictures arrive as H.264.
        auto receiver = std::make_unique<StreamReceiver>(mediaId);
        source.name = QStringLiteral("ID %1").arg(mediaId);
        source.frameRate = 30;
        // Read before the move below leaves receiver null. The shared feed links decoding to
        // display without either object owning the other.
        source.camera = receiver->Feed();
        m_receivers[mediaId] = std::move(receiver);
        // A broadcast file's sound comes with its pictures.
        if (m_audio && (mediaId & 7) == 7 && !m_audioReceivers.count(mediaId))
            m_audioReceivers[mediaId] =
                std::make_unique<AudioReceiver>(mediaId);
    } else {
        source.name = QStringLiteral("ID %1").arg(mediaId);
    }
    auto &slot = m_streams[mediaId];
    old = std::move(slot);
    slot = std::make_unique<RenderStream>(source, window, notifyMessage);
    return 1;
}

int StandInChannel::StopRender(std::uint16_t mediaId)
{
    std::unique_ptr<RenderStream> stream;
    std::unique_ptr<StreamReceiver> receiver;
    std::unique_ptr<AudioReceiver> audio;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_streams.find(mediaId);
        if (it == m_streams.end())
            return 0;
        stream = std::move(it->second);
        m_streams.erase(it);
        if (const auto r = m_receivers.find(mediaId); r != m_receivers.end()) {
            receiver = std::move(r->second);
            m_receivers.erase(r);
        }
        // Render may have opened the sound of a channel 7 source such as 1247. It ends with the
        // pictures unless StartReceive also asked for that id, in which case it plays on until
        // StopReceive or Logout.
        if ((mediaId & 7) == 7 && !m_receiving.count(mediaId)) {
            if (const auto a = m_audioReceivers.find(mediaId); a != m_audioReceivers.end()) {
                audio = std::move(a->second);
                m_audioReceivers.erase(a);
            }
        }
    }
    return 1;
}

// Zero pauses and other values resume. For an id without a stream the call is dropped, not
// remembered for a later Render.
void StandInChannel::EnableVideo(std::uint16_t mediaId, std::uint32_t on)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(mediaId);
    if (it != m_streams.end())
        it->second->SetPaused(on == 0);
}

void StandInChannel::SetRecordHandler(std::uint32_t on, IRecordHandler *handler)
{
    StandInHost::Instance().Sound().SetRecorder(this, on ? handler : nullptr);
}

void StandInChannel::SetOwnVideoState(std::uint32_t on)
{
    {
        std::lock_guard lock(m_mutex);
        m_ownVideo = on;
    }
    // What the client asked of its own transmission shows in the service's journal.
    LoopbackService::Instance().Record(QStringLiteral("MediaSetOwnVideoState on=%1").arg(on));
}

void StandInChannel::SetServerAddress(const char *address)
{
    std::lock_guard lock(m_mutex);
    m_server = address ? QByteArray(address) : QByteArray();
}

// On entry length holds the buffer's capacity in bytes, on return the bytes written. Records take
// 6 bytes, so a capacity of 20 fits three and returns 18. The set is sorted, so the highest ids
// are left out when room runs short.
void StandInChannel::GetNetSamples(std::uint8_t *samples, std::uint32_t *length)
{
    if (!samples || !length)
        return;
    std::lock_guard lock(m_mutex);
    // Every received stream is good, with a value that moves a little from call to call,
    // unless a test set the network's quality on the service.
    const int forced = LoopbackService::Instance().NetworkValue();
    const std::uint32_t capacity = *length;
    std::uint32_t used = 0;
    ++m_levelTick;
    for (std::uint16_t mediaId : m_receiving) {
        if (used + 6 > capacity)
            break;
        // Unforced values stay from 800 to 999: on tick 1 id 1240 gives 800 + 1247 % 200 = 847,
        // and on tick 2 it gives 854.
        const std::uint32_t value =
            forced >= 0 ? std::uint32_t(forced) : 800 + (m_levelTick * 7 + mediaId) % 200;
        std::memcpy(samples + used, &mediaId, 2);
        std::memcpy(samples + used + 2, &value, 4);
        used += 6;
    }
    *length = used;
}
