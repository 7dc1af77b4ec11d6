#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The framing between the stand-in libraries and the loopback server. Every frame is
//
//     u32 length (little endian) | u16 type | payload (length - 2 bytes)
//
// and 2 <= length <= kMaxFrameLength. Payload fields are little-endian integers, byte strings
// as u32 length + bytes, texts as byte strings of UTF-8, packed records as byte strings whose
// length must be the record's size. A reader checks every length against the bytes that
// arrived; a frame whose payload is not read to its last byte is malformed. A malformed frame
// ends the connection it came on.
namespace LoopbackWire {

constexpr uint32_t kMagic = 0x424C5651;         // "QVLB"
constexpr uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 4;
constexpr uint32_t kMaxFrameLength = 4u << 20;  // a key picture of 1080p fits with room to spare
constexpr uint32_t kMaxTextLength = 4096;

enum Type : uint16_t {
    // Both ways, first frame of a connection: u32 magic, u16 version, u8 role (client →
    // server); the same and u32 time-out in ms (server → client): a client silent that long
    // has left, so the client pings well within it.
    Hello = 1,
    Ping = 2,
    // Requests (client → server): u32 request id, then the fields. Reply (server → client):
    // u32 request id, i32 result, then the fields of that request's answer.
    Reply = 10,
    CsConnect = 11,
    CsLogin = 12,
    CsLogout = 13,
    CsSendData = 14,
    CsWriteConfData = 15,
    CsApplyFloor = 16,
    CsAwardSpeak = 17,
    CsApplyChair = 18,
    CsUserRecords = 19,
    DsConfList = 20,
    DsServerList = 21,
    ImLogin = 22,
    ImLogout = 23,
    DsImServer = 24,
    // The web manager's calls: u8 WebOp, then that call's fields.
    WebCall = 25,
    // IM between clients: u32 conference, u32 count, count × u32 web id (the invited);
    // a refusal: the packed ST_CONF_INVITE as it was received.
    ImInviteUsers = 26,
    ImRefuse = 27,
    // Conference server: u16 media id, u8 1 start / 0 stop broadcasting it (slot 22);
    // u16 media id asked for (slot 21).
    CsBroadcast = 28,
    CsMediaRequest = 29,
    Control = 30,
    // Document sharing over a client's conference connection: u32 conference (log-in, the
    // connection's participant must be in it); the log-out has no fields.
    DocLogin = 31,
    DocLogout = 32,
    // A chair makes a participant presenter or takes the role back: u16 user id, u8 on.
    CsMakePresenter = 33,
    // The chair gives his role back: no fields.
    CsGiveUpChair = 47,
    // The chair removes a participant from the conference: u16 user id.
    CsRemoveUser = 49,
    // A client writes a participant's user data: u16 user id, u16 offset, bytes.
    CsWriteUserData = 48,
    // A speed-test probe of a relay server: text media address, bytes. The reply carries the
    // same bytes after the relay's delay; an unreachable relay refuses at once (-1).
    SpeedProbe = 75,
    // Server → client: one entry of the session's command queue (u32 code, u32 value, bytes).
    Command = 40,
    // Both ways: one encoded media frame (see MediaHeader); the server relays it to the other
    // clients of the sender's conference.
    Media = 41,
    // Server → client: an IM event for the connection's IM log-in (u8 ImEventKind, fields).
    ImEvent = 42,
    // Server → client: the session's log-in record as it stands now (packed
    // ST_CONF_LOGIN_INFO), sent before a command that tells the client to read it again.
    ConfRecord = 43,
    // Conference switches: u32 lock value (slot 18); u8 conference mode (slot 24).
    CsSetLock = 44,
    CsSetMode = 45,
    // The roll call: no fields → ST_ROLLCALL_ITEM records of the session's conference.
    CsRollCall = 46,
    // Both ways: one document event of the conference's shared documents (u8 kind, u32 view
    // id, that kind's fields; see the document-sharing stand-in). The server relays it to the
    // other clients of the sender's conference that are logged in to its documents.
    DocEvent = 55,
    // The conference's file store, for a client logged in to its documents (requests; ids
    // and names are texts, the store checks them):
    // new folder: parent id, name → the new id; rename: id, name; move: id, parent id, new
    // parent id; delete: id.
    FsNewFolder = 56,
    FsRename = 57,
    FsMove = 58,
    FsDelete = 59,
    // u8 FsUploadPhase, then: begin: parent id, name, u32 size, u8 convert → the file's id;
    // data: id, u32 offset, bytes (at most kMaxFileChunk); end, cancel: id.
    FsUpload = 60,
    // id, u16 page (0 the file, 1.. its page pictures), u32 offset, u32 max (at most
    // kMaxFileChunk) → u32 total size, bytes.
    FsRead = 61,
    // No fields → u32 count, the items (see LoopbackFileStore).
    FsList = 62,
    // Server → client: what changed in the store (an encoded FileStoreEvent).
    FsEvent = 63,
};

enum FsUploadPhase : uint8_t { FsUploadBegin = 0, FsUploadData = 1, FsUploadEnd = 2,
                               FsUploadCancel = 3 };
constexpr uint32_t kMaxFileChunk = 1u << 20;

// The longest booking query a client sends (its description URL-encoded).
constexpr uint32_t kMaxBookingQuery = 64 * 1024;

enum WebOp : uint8_t {
    WebLogin = 0,           // text query → account (text name, text display name, u32 web id,
                            // u8 join mode, u32 maximum users)
    WebMembers = 1,         // u32 conference → ST_WEB_CONF_MEMBER records
    WebCancel = 2,          // u32 conference
    WebCreate = 3,          // text name, bytes password, bytes chair password, u32 max → u32 id
    WebModify = 4,          // u32 id, then as WebCreate
    WebSetMembers = 5,      // u32 conference, u8 administrators, u32 count, count × u32
    WebContacts = 6,        // → ST_WEB_CONTACT records
    WebConfList = 7,        // → ST_WEB_CONF_INFO records
    WebCheck = 8,           // a call that the server only answers (refusal or 0)
    WebCreateBooked = 9,    // as WebCreate, then bytes booking query → u32 id
    WebModifyBooked = 10,   // as WebModify, then bytes booking query
    WebFriends = 11,        // u32 web id → ST_WEB_FRIEND records (its contact requests)
    WebAnswer = 12,         // u32 web id, u32 contact, u8 answer, u8 direction
};

// The IM handler's operations, by position.
enum ImEventKind : uint8_t {
    ImInvite = 0,               // packed ST_CONF_INVITE
    ImInviteRefused = 1,        // u32
    ImLoginFailed = 2,          // i32
    ImBookedMemberAdded = 3,
    ImRepeatLogin = 4,
    ImSlot5 = 5,                // u32, u32, u32
    ImTrayUpdate = 6,           // u8
};

enum Role : uint8_t {
    RoleClient = 0,     // a stand-in library
    RoleControl = 1,    // a test driving the scenario
};

// The longest Opus packet.
constexpr uint32_t kMaxOpusPacket = 1275;

enum MediaKind : uint8_t {
    MediaH264 = 1,
    MediaPcm = 2,       // 16-bit signed mono samples
    // A shared screen's picture (JPEG) of the sharer media id, width and height its size.
    MediaScreen = 3,
    // A viewer (media id) asks a sharer to send its screen or to stop: width and height 0,
    // data u16 sharer's user id, u8 1 view / 0 end.
    MediaScreenView = 4,
    // A sender's voice: one 20 ms Opus frame of 16 kHz mono; width 1600 (the rate / 10), height
    // 1 (channels); data u16 sequence number (one more each frame, wrapping), then the packet
    // (1..kMaxOpusPacket bytes).
    MediaOpus = 5,
    // A viewer (media id) controlling a sharer's screen: width and height 0, data u16 sharer's
    // user id and the 12-byte remote-control message (type byte 2).
    MediaScreenControl = 65,
};

// Appends fields to a frame's payload.
class Writer
{
public:
    void U8(uint8_t v) { Raw(&v, 1); }
    void U16(uint16_t v) { Le(v); }
    void U32(uint32_t v) { Le(v); }
    void I32(int32_t v) { Le(uint32_t(v)); }
    void Bytes(const void *data, std::size_t size);
    void Bytes(const QByteArray &bytes) { Bytes(bytes.constData(), std::size_t(bytes.size())); }
    void Text(const QString &text) { Bytes(text.toUtf8()); }
    template<typename Record>
    void Packed(const Record &record)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        Bytes(&record, sizeof(Record));
    }
    const QByteArray &Data() const { return m_data; }

private:
    template<typename T>
    void Le(T v)
    {
        uint8_t bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = uint8_t(v >> (8 * i));
        Raw(bytes, sizeof(T));
    }
    void Raw(const void *data, std::size_t size)
    {
        m_data.append(static_cast<const char *>(data), qsizetype(size));
    }

    QByteArray m_data;
};

// Reads fields from a frame's payload. A read past the end, a length past the bytes that are
// left or a text longer than kMaxTextLength marks the reader failed; every later read gives
// zero/empty. Done() holds only when nothing failed and every byte was read.
class Reader
{
public:
    explicit Reader(const QByteArray &payload) : m_data(payload) {}

    uint8_t U8() { return uint8_t(Le(1)); }
    uint16_t U16() { return uint16_t(Le(2)); }
    uint32_t U32() { return uint32_t(Le(4)); }
    int32_t I32() { return int32_t(uint32_t(Le(4))); }
    QByteArray Bytes(uint32_t maxSize = kMaxFrameLength);
    QString Text() { return QString::fromUtf8(Bytes(kMaxTextLength)); }
    // A packed record: the byte string's length must be the record's size.
    template<typename Record>
    bool Packed(Record &record)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        const QByteArray bytes = Bytes(sizeof(Record));
        if (m_failed || std::size_t(bytes.size()) != sizeof(Record)) {
            m_failed = true;
            return false;
        }
        std::memcpy(&record, bytes.constData(), sizeof(Record));
        return true;
    }

    bool Failed() const { return m_failed; }
    bool Done() const { return !m_failed && m_pos == m_data.size(); }

private:
    uint64_t Le(int size);

    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

struct Frame
{
    uint16_t type = 0;
    QByteArray payload;
};

QByteArray Encode(uint16_t type, const QByteArray &payload);

// Cuts a byte stream into frames. After an error it stays failed: the connection must close.
class FrameReader
{
public:
    enum Result { NeedMore, Got, Error };

    void Feed(const char *data, std::size_t size) { m_buffer.append(data, qsizetype(size)); }
    Result Next(Frame &frame, QString *error = nullptr);
    // Bytes held that do not make a whole frame yet.
    qsizetype Pending() const { return m_buffer.size() - m_pos; }

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// The fixed fields in front of a media frame's data.
struct MediaHeader
{
    uint16_t mediaId = 0;
    uint8_t kind = MediaH264;
    uint16_t width = 0;         // video, screen: picture size; PCM: sample rate / 10 (800..4800);
                                // Opus: 1600
    uint16_t height = 0;        // PCM: channels (1 or 2); Opus: 1
    uint32_t timestampMs = 0;
};

QByteArray EncodeMedia(const MediaHeader &header, const QByteArray &data);
bool DecodeMedia(const QByteArray &payload, MediaHeader &header, QByteArray &data);

// The Hello frame of each side; the checked reading of a peer's Hello.
QByteArray EncodeHello(Role role);
QByteArray EncodeServerHello(uint32_t timeoutMs);
bool DecodeHello(const QByteArray &payload, Role *role);
bool DecodeServerHello(const QByteArray &payload, uint32_t &timeoutMs);

} // namespace LoopbackWire
