/*
 * Maps between a view's client area and the remote picture in both directions: PictureRect places
 * the picture and ClientToRemote undoes that placement for one point. Both take scale and margins
 * from the same helpers, CentredFit for mode 0 and OneToOneMargins for mode 1, so a change to a
 * helper moves both directions together. Nothing is stored, so callers must pass both functions
 * the same mode, sizes and scroll.
 */
#include "video/ScreenFit.h"

#include <algorithm>

namespace {

bool Empty(QSize size)
{
    return size.width() <= 0 || size.height() <= 0;
}

// The keep-aspect scale and the centring margins of mode 0.
struct Centred
{
    float scale;
    int left;
    int top;
};

Centred CentredFit(QSize client, QSize remote)
{
    // The smaller ratio lets both sides fit: client 800x600 and remote 1600x900 give min(0.5,
    // 0.667) = 0.5, hence left 0 and top (600 - 450) / 2 = 75.
    const float scale = std::min(float(client.width()) / float(remote.width()),
                                 float(client.height()) / float(remote.height()));
    return {scale, int((float(client.width()) - float(remote.width()) * scale) / 2.0f),
            int((float(client.height()) - float(remote.height()) * scale) / 2.0f)};
}

// A side on which the remote is larger gets margin 0, so the picture starts at the client's edge
// and scrolling reaches the rest.
QPoint OneToOneMargins(QSize client, QSize remote)
{
    return {client.width() > remote.width() ? (client.width() - remote.width()) / 2 : 0,
            client.height() > remote.height() ? (client.height() - remote.height()) / 2 : 0};
}

} // namespace

QRect ScreenFit::PictureRect(int fitMode, QSize client, QSize remote, QPoint scroll)
{
    if (Empty(client) || Empty(remote))
        return {};
    if (fitMode == 0) {
        const Centred fit = CentredFit(client, remote);
        return {fit.left, fit.top, int(float(remote.width()) * fit.scale),
                int(float(remote.height()) * fit.scale)};
    }
    if (fitMode == 1)
        return QRect(OneToOneMargins(client, remote) - scroll, remote);
    return QRect(QPoint(0, 0), client);
}

std::optional<QPoint> ScreenFit::ClientToRemote(int fitMode, QSize client, QSize remote,
                                                QPoint scroll, QPoint point)
{
    // Keeps zero sizes out of the divisions below and keeps the clamp's upper bound from falling
    // under 0.
    if (Empty(client) || Empty(remote))
        return std::nullopt;
    int x = 0;
    int y = 0;
    if (fitMode == 0) {
        const Centred fit = CentredFit(client, remote);
        // With scale 0.5 and top 75, client point (400, 300) gives remote (800, 450); (400, 10)
        // gives y = -130, which the clamp turns into 0.
        x = int(float(point.x() - fit.left) / fit.scale);
        y = int(float(point.y() - fit.top) / fit.scale);
    } else if (fitMode == 1) {
        const QPoint margins = OneToOneMargins(client, remote);
        // The reverse of PictureRect's margins minus scroll: with margin 0 and scroll 100, client
        // x 10 names remote x 110.
        x = point.x() - margins.x() + scroll.x();
        y = point.y() - margins.y() + scroll.y();
    } else {
        x = int(double(point.x()) / (double(client.width()) / double(remote.width())));
        y = int(double(point.y()) / (double(client.height()) / double(remote.height())));
    }
    // A point in a margin names the nearest edge pixel of the picture.
    return QPoint(std::clamp(x, 0, remote.width() - 1), std::clamp(y, 0, remote.height() - 1));
}
