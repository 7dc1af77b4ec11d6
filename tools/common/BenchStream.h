#pragma once

// The H.264 stream the video benchmarks send: the media stand-in's moving test picture, each
// picture stamped with its number so that a receiver can count what it really showed.
// (The including tool compiles the stand-in's VideoEncoder and TestPicture and links the
// loopback library.) Also the log-in of the benchmarks' clients to a loopback server.

#include "LoopbackFrameCounter.h"
#include "LoopbackLink.h"
#include "LoopbackRemote.h"
#include "TestPicture.h"
#include "VideoEncoder.h"

#include "foundation/Md5Hex.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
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

// A client of the loopback server on `port` logged in to `confId` as `name` (the scenario's
// password goes with it), with its user id in `id`; null when it cannot connect or log in. An
// account is in a conference once: clients side by side take names of their own, as guests.
inline std::shared_ptr<LoopbackLink> LogInUser(std::uint16_t port, std::uint32_t confId,
                                               const QString &name, std::uint16_t &id)
{
    std::shared_ptr<LoopbackLink> link =
        LoopbackLink::Open(QStringLiteral("127.0.0.1"), port, LoopbackWire::RoleClient, 5000);
    std::uint16_t detail = 0;
    ST_CONF_LOGIN_INFO info{};
    ST_CONF_INFO confInfo{};
    if (!link
        || LoopbackRemote::CsLogin(*link, confId, name, MD5HexString("user123"), 0, detail, id,
                                   info, confInfo)
               != 0)
        return nullptr;
    return link;
}

} // namespace Bench
