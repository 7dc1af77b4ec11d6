#include "VoiceDecoder.h"
#include "VoiceStream.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The voice of one sender as frames arrive from the network (each u16 length, then the frame's
// data: u16 sequence number and the packet): every frame gives whole 20 ms blocks, and at most
// the frames it makes up before itself and its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int blocks = 0;
    VoiceStream stream([&blocks](const std::int16_t *, int count) {
        if (count != VoiceDecoder::kFrameSamples)
            std::abort();
        ++blocks;
    });
    std::size_t at = 0;
    while (size - at >= 2) {
        const std::size_t length = std::size_t(data[at] | data[at + 1] << 8);
        at += 2;
        if (length > size - at)
            break;
        blocks = 0;
        stream.Put(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(length)));
        if (blocks > VoiceStream::kMostConcealed + 1)
            std::abort();
        at += length;
    }
    return 0;
}
