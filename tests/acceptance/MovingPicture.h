#pragma once

#include "UserClient.h"

#include "LoopbackFrameCounter.h"

#include <QImage>
#include <QRect>

#include <optional>

// A participant's camera as a client shows it: the loopback server's test picture, whose top
// row numbers the picture, so that a test sees it move on.
namespace MovingPicture {

// The picture number of the test picture a video window shows: the picture keeps its own shape
// (the camera's channel size) and fills the window's width or height, centred, inside the
// window's one-pixel frame.
inline std::optional<uint32_t> PictureNumber(const QImage &shot)
{
    if (shot.isNull())
        return std::nullopt;
    if (const auto number = LoopbackFrameCounter::Read(shot))
        return number;
    for (const QRect area : {shot.rect().adjusted(1, 1, -1, -1), shot.rect()}) {
        for (const QSize shape : {QSize(16, 9), QSize(4, 3), QSize(11, 9), QSize(5, 4)}) {
            QSize picture = shape;
            picture.scale(area.size(), Qt::KeepAspectRatio);
            const QRect fitted(QPoint(area.left() + (area.width() - picture.width()) / 2,
                                      area.top() + (area.height() - picture.height()) / 2),
                               picture);
            if (const auto number = LoopbackFrameCounter::Read(shot.copy(fitted)))
                return number;
        }
    }
    return std::nullopt;
}

// Until the window shows a test picture with a number above `after`; the number seen last.
inline std::optional<uint32_t> WaitPictureAfter(UserClient &client, const QString &window,
                                                uint32_t after)
{
    std::optional<uint32_t> seen;
    client.WaitUntil(
        [&] {
            seen = PictureNumber(client.Picture(window));
            return seen && *seen > after;
        },
        "advancing picture number");
    return seen;
}

} // namespace MovingPicture
