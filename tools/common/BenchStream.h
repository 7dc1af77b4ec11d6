#pragma once

// The H.264 stream the video benchmarks send: the media stand-in's moving test picture, each
// picture stamped with its number so that a receiver can count what it really showed.
// (The including tool compiles the stand-in's VideoEncoder and TestPicture and links the
// loopback library.)

#include "LoopbackFrameCounter.h"
#include "TestPicture.h"
#include "VideoEncoder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace Bench {

// `frames` pictures at `frameRate`, one packet each; empty when the encoder fails.
inline std::vector<QByteArray> EncodeTestStream(QSize size, int frameRate, int frames,
                                                const QString &name)
{
    VideoEncoder encoder(size, frameRate);
    std::vector<QByteArray> packets;
    if (!encoder.IsOpen())
        return packets;
    TestPicture picture(8, name);
    TestPicture::Marks marks{};
    for (int frame = 0; frame < frames; ++frame) {
        QImage image(size, QImage::Format_RGB32);
        marks = {};
        picture.Draw(image, marks, frame, frameRate);
        LoopbackFrameCounter::Stamp(image, uint32_t(frame));
        const QByteArray packet = encoder.Encode(image);
        if (packet.isEmpty())
            return {};
        packets.push_back(packet);
    }
    return packets;
}

} // namespace Bench
