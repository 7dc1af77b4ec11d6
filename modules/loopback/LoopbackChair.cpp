// The scripted chair of the loopback service: what a chair (or the server on his behalf)
// sends to every client of a conference about videos and the shared conference data.
#include "LoopbackService.h"

#include "interfaces/CsCommandCodes.h"
#include "interfaces/CsPayload.h"

#include <algorithm>

using namespace Loopback;

namespace {

// Byte offsets into the shared conference data, as WriteConfData takes them. The longest marquee
// write is a count byte and 241 text bytes, offsets 13 to 254, which ends below the free-talk byte
// at 272.
constexpr uint16_t kOffsetMarquee = 13;
constexpr uint16_t kOffsetFreeTalk = 272;
constexpr uint16_t kOffsetServerRecord = 274;
// The marquee's count byte and the 241 text bytes of the shared data.
constexpr int kMarqueeTextMax = 241;

} // namespace

void LoopbackService::BroadcastVideo(uint32_t confId, uint16_t mediaId, bool start, int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "broadcast", mediaId);
    step.state = start ? 1 : 0;
    RunStep(confId, step);
}

int LoopbackService::CsBroadcastVideo(const CsSession &session, uint16_t mediaId, bool start)
{
    std::lock_guard lock(m_mutex);
    if (session.dropped)
        return ConnectionFailed;
    // A participant broadcasts its own channels; a chair anybody's.
    if (mediaId == 0)
        return -1;
    // Clearing the low three bits of a media id gives its owner's user id: media 18 and 23 both
    // belong to user 16. Role 2 passes for a foreign channel.
    if ((mediaId & 0xFFF8) != session.userId && session.role != 2)
        return NoRight;
    m_journal << QStringLiteral("Broadcast from=%1 media=%2 start=%3")
                     .arg(session.userId)
                     .arg(mediaId)
                     .arg(start ? 1 : 0);
    CS_BROADCAST_BLOCK block{};
    block.mediaId = mediaId;
    block.start = start ? 1 : 0;
    const CsCommandEntry entry{CsCommand::BroadcastVideo, 0, CsPayload::MakeFixed(block)};
    const uint32_t confId = session.confId;
    const uint16_t from = session.userId;
    // The job carries copies, since the session reference need not outlive this call, and it takes
    // the lock itself when it runs.
    Post(0, [this, confId, from, entry] {
        std::lock_guard inner(m_mutex);
        PushToConf(confId, entry, from);
    });
    return 0;
}

// Answers with a MediaState command to the asking session alone. A request that is not granted, or
// that names media 0, also returns 0, so the caller learns the outcome from that command and not
// from the result.
int LoopbackService::CsMediaRequest(const CsSession &session, uint16_t mediaId)
{
    if (session.dropped)
        return ConnectionFailed;
    if (mediaId != 0 && GrantsMediaRequests()) {
        CS_MEDIA_STATE_BLOCK block{};
        block.mediaId = mediaId;
        block.code = 0;
        block.flag = 1;
        session.queue->Push(CsCommandEntry{CsCommand::MediaState, 0, CsPayload::MakeFixed(block)});
    }
    return 0;
}

void LoopbackService::SetMediaState(uint32_t confId, uint16_t mediaId, uint16_t code,
                                    uint32_t flag, int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "mediaState", mediaId);
    step.code = code;
    step.value = flag;
    RunStep(confId, step);
}

void LoopbackService::SetChannels(uint32_t confId, uint16_t userId, uint8_t channels,
                                  int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "channels", userId);
    step.value = channels;
    RunStep(confId, step);
}

void LoopbackService::SetFreeTalk(uint32_t confId, bool on, int delayMs)
{
    WriteConfData(confId, kOffsetFreeTalk, QByteArray(1, on ? 1 : 0), delayMs);
}

void LoopbackService::SetMarquee(uint32_t confId, const QString &text, int delayMs)
{
    // Cut at a character boundary so that the client never sees half a character.
    QString cut = text;
    QByteArray bytes = cut.toUtf8();
    // A UTF-16 unit takes up to three bytes in UTF-8, so the length is measured again after each
    // cut: 100 characters of three bytes make 300 bytes and end as 80 characters in 240 bytes.
    while (bytes.size() > kMarqueeTextMax) {
        cut.chop(1);
        bytes = cut.toUtf8();
    }
    // The limit of 241 fits in the count byte. An empty text is sent as a single zero byte, and a
    // shorter text needs the count to tell where it ends.
    QByteArray data(1, char(uint8_t(bytes.size())));
    data += bytes;
    WriteConfData(confId, kOffsetMarquee, data, delayMs);
}

void LoopbackService::SetServerRecording(uint32_t confId, uint8_t value, int delayMs)
{
    WriteConfData(confId, kOffsetServerRecord, QByteArray(1, char(value)), delayMs);
}

// Carries out one scripted step and returns whether the action was one of those handled here. True
// does not promise an effect: a channels step for an absent participant sends nothing and still
// returns true.
bool LoopbackService::RunChairStep(uint32_t confId, ConfState &conf, const ScriptStep &step)
{
    const QString &a = step.action;
    if (a == QLatin1String("broadcast")) {
        // step.user is a media id here, so its low bits are cleared to find the owner. The value
        // stays 0 when no participant owns the channel.
        uint32_t streamValue = 0;
        for (const Participant &p : conf.def.participants) {
            if (p.userId == (step.user & 0xFFF8))
                streamValue = p.streamValue;
        }
        CS_BROADCAST_BLOCK block{};
        block.mediaId = step.user;
        block.start = step.state ? 1 : 0;
        block.value = streamValue;
        PushToConf(confId, CsCommandEntry{CsCommand::BroadcastVideo, 0,
                                          CsPayload::MakeFixed(block)});
        return true;
    }
    if (a == QLatin1String("mediaState")) {
        CS_MEDIA_STATE_BLOCK block{};
        block.mediaId = step.user;
        block.code = step.code;
        block.flag = step.value;
        PushToConf(confId, CsCommandEntry{CsCommand::MediaState, 0,
                                          CsPayload::MakeFixed(block)});
        return true;
    }
    if (a == QLatin1String("channels")) {
        auto &list = conf.def.participants;
        const auto it = std::find_if(list.begin(), list.end(), [&](const Participant &p) {
            return p.userId == step.user && p.present;
        });
        if (it == list.end())
            return true;
        // Bit 7 is dropped: a step value of 0xFF stores 0x7F. The participant changes first,
        // because the record sent is built from it.
        it->channels = uint8_t(step.value & 0x7F);
        std::vector<ST_USER_ITEM_DEPT> users{MakeUserRecord(*it)};
        PushToConf(confId, CsCommandEntry{CsCommand::UserChannels, 0,
                                          CsPayload::MakeList(users)});
        return true;
    }
    // The shared-data steps go the way of every conference data write.
    if (a == QLatin1String("marquee")) {
        SetMarquee(confId, step.text);
        return true;
    }
    if (a == QLatin1String("freeTalk")) {
        SetFreeTalk(confId, step.value != 0);
        return true;
    }
    if (a == QLatin1String("serverRecord")) {
        // Cut to the low byte: a step value of 257 writes 1.
        SetServerRecording(confId, uint8_t(step.value));
        return true;
    }
    return false;
}
