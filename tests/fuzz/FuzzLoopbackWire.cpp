#include "LoopbackWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace LoopbackWire;

namespace {

// Reads a payload as each kind of field the frames carry, until the reader fails or is done.
void ReadFields(const QByteArray &payload, uint8_t pattern)
{
    Reader reader(payload);
    for (int i = 0; i < 64 && !reader.Failed() && !reader.Done(); ++i) {
        switch ((pattern >> (i % 4 * 2)) & 3) {
        case 0:
            reader.U32();
            break;
        case 1:
            reader.Text();
            break;
        case 2:
            reader.Bytes();
            break;
        default:
            reader.U16();
            break;
        }
    }
}

} // namespace

// A byte stream as it arrives on a connection, cut where the first byte says: frames come out
// only within their checked lengths, each decodes without reading past its payload, and a
// frame encoded again is cut out again the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t cut = data[0] % 17 + 1;
    FrameReader frames;
    Frame frame;
    for (std::size_t at = 1; at < size; at += cut) {
        frames.Feed(reinterpret_cast<const char *>(data + at), std::min(cut, size - at));
        FrameReader::Result result;
        while ((result = frames.Next(frame)) == FrameReader::Got) {
            if (frame.payload.size() + 2 > qsizetype(kMaxFrameLength))
                std::abort();
            Role role;
            uint32_t timeoutMs = 0;
            MediaHeader header;
            QByteArray media;
            switch (frame.type) {
            case Hello:
                DecodeHello(frame.payload, &role);
                DecodeServerHello(frame.payload, timeoutMs);
                break;
            case Media:
                if (DecodeMedia(frame.payload, header, media)
                    && (media.size() > frame.payload.size()))
                    std::abort();
                break;
            default:
                ReadFields(frame.payload, data[0]);
                break;
            }
            FrameReader again;
            const QByteArray encoded = Encode(frame.type, frame.payload);
            again.Feed(encoded.constData(), std::size_t(encoded.size()));
            Frame copy;
            if (again.Next(copy) != FrameReader::Got || copy.type != frame.type
                || copy.payload != frame.payload)
                std::abort();
        }
        if (result == FrameReader::Error)
            break;
    }
    return 0;
}
