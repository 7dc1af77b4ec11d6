/*
 * Turns fields into little-endian byte frames and cuts a received byte stream back into them. On
 * the way out a Writer collects the payload and Encode puts length and type in front; on the way
 * in FrameReader::Next hands out one frame per call, and a Reader or one of the Decode functions
 * takes its payload apart. Both readers remember a failure, so the Decode functions read their
 * fields in a row and ask Done() once at the end. A Reader only refers to its payload, which must
 * outlive it.
 */
#include "LoopbackWire.h"

namespace LoopbackWire {

void Writer::Bytes(const void *data, std::size_t size)
{
    U32(uint32_t(size));
    if (size)
        Raw(data, size);
}

uint64_t Reader::Le(int size)
{
    // m_pos never passes the end, so the difference is not negative. A short read consumes
    // nothing.
    if (m_failed || m_data.size() - m_pos < size) {
        m_failed = true;
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < size; ++i)
        v |= uint64_t(uint8_t(m_data[m_pos + i])) << (8 * i);
    m_pos += size;
    return v;
}

QByteArray Reader::Bytes(uint32_t maxSize)
{
    const uint32_t size = U32();
    // Checked before the cast and the copy, so a false length neither reads past the payload nor
    // makes a large allocation.
    if (m_failed || size > maxSize || uint64_t(m_data.size() - m_pos) < size) {
        m_failed = true;
        return {};
    }
    QByteArray bytes = m_data.mid(m_pos, qsizetype(size));
    m_pos += qsizetype(size);
    return bytes;
}

QByteArray Encode(uint16_t type, const QByteArray &payload)
{
    Writer header;
    // The length counts the type's two bytes but not itself: a 3-byte payload gives length 5 and a
    // frame of 9 bytes.
    header.U32(uint32_t(payload.size() + 2));
    header.U16(type);
    return header.Data() + payload;
}

FrameReader::Result FrameReader::Next(Frame &frame, QString *error)
{
    if (m_failed)
        return Error;
    const qsizetype left = m_buffer.size() - m_pos;
    if (left < qsizetype(kHeaderSize)) {
        // Keep the buffer small: drop what was consumed.
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        return NeedMore;
    }
    const auto *p = reinterpret_cast<const uint8_t *>(m_buffer.constData() + m_pos);
    const uint32_t length = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                            | uint32_t(p[3]) << 24;
    // Judged as soon as the four length bytes are there, so an oversized frame is refused before
    // its body is collected. The minimum of 2 also guarantees that p[4] and p[5] exist once the
    // frame is whole.
    if (length < 2 || length > kMaxFrameLength) {
        m_failed = true;
        if (error)
            *error = QStringLiteral("frame length %1 outside 2..%2").arg(length).arg(kMaxFrameLength);
        return Error;
    }
    if (uint64_t(left) < kHeaderSize + uint64_t(length)) {
        // Consumed bytes are dropped only when more input is needed, so cutting several frames
        // from one buffer does not shift the rest each time.
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        return NeedMore;
    }
    frame.type = uint16_t(p[4] | p[5] << 8);
    frame.payload = m_buffer.mid(m_pos + qsizetype(kHeaderSize) + 2, qsizetype(length) - 2);
    m_pos += qsizetype(kHeaderSize + length);
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    return Got;
}

QByteArray EncodeMedia(const MediaHeader &header, const QByteArray &data)
{
    Writer w;
    w.U16(header.mediaId);
    w.U8(header.kind);
    w.U16(header.width);
    w.U16(header.height);
    w.U32(header.timestampMs);
    w.Bytes(data);
    return w.Data();
}

bool DecodeMedia(const QByteArray &payload, MediaHeader &header, QByteArray &data)
{
    Reader r(payload);
    header.mediaId = r.U16();
    header.kind = r.U8();
    header.width = r.U16();
    header.height = r.U16();
    header.timestampMs = r.U32();
    data = r.Bytes(kMaxFrameLength);
    // The outputs are already filled here, so they mean something only when the result is true.
    if (!r.Done() || header.mediaId == 0 || data.isEmpty())
        return false;
    if (header.kind == MediaH264)
        return header.width > 0 && header.height > 0 && header.width <= 4096
               && header.height <= 4096 && header.width % 2 == 0 && header.height % 2 == 0;
    if (header.kind == MediaScreen)
        return header.width > 0 && header.height > 0 && header.width <= 4096
               && header.height <= 4096;
    if (header.kind == MediaScreenView)
        return header.width == 0 && header.height == 0 && data.size() == 3
               && uint8_t(data[2]) <= 1;
    if (header.kind == MediaScreenControl)
        return header.width == 0 && header.height == 0 && data.size() == 14
               && uint8_t(data[2]) == 2;
    // Two sequence bytes and at least one packet byte make the minimum of 3.
    if (header.kind == MediaOpus)
        return header.width == 1600 && header.height == 1 && data.size() >= 3
               && data.size() <= qsizetype(2 + kMaxOpusPacket);
    // The height test must stay ahead of the modulo, which would otherwise divide by zero. With
    // two channels the data must be a multiple of 4 bytes.
    return header.kind == MediaPcm && header.width >= 800 && header.width <= 4800
           && header.height >= 1 && header.height <= 2 && data.size() % (2 * header.height) == 0;
}

QByteArray EncodeHello(Role role)
{
    Writer w;
    w.U32(kMagic);
    w.U16(kVersion);
    w.U8(role);
    return w.Data();
}

QByteArray EncodeServerHello(uint32_t timeoutMs)
{
    Writer w;
    w.U32(kMagic);
    w.U16(kVersion);
    w.U8(RoleClient);
    w.U32(timeoutMs);
    return w.Data();
}

bool DecodeHello(const QByteArray &payload, Role *role)
{
    Reader r(payload);
    const uint32_t magic = r.U32();
    const uint16_t version = r.U16();
    const uint8_t peerRole = r.U8();
    // Done() also refuses a server's Hello, whose four time-out bytes would be left over.
    if (!r.Done() || magic != kMagic || version != kVersion)
        return false;
    if (peerRole != RoleClient && peerRole != RoleControl)
        return false;
    if (role)
        *role = Role(peerRole);
    return true;
}

bool DecodeServerHello(const QByteArray &payload, uint32_t &timeoutMs)
{
    Reader r(payload);
    const uint32_t magic = r.U32();
    const uint16_t version = r.U16();
    // The role byte is read only to reach the time-out; its value is not checked.
    r.U8();
    timeoutMs = r.U32();
    return r.Done() && magic == kMagic && version == kVersion && timeoutMs >= 100;
}

} // namespace LoopbackWire
