#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

// The pictures of a media file as FFmpeg's own libraries decode it, to hold what a client
// shows of the file against.
namespace ClipFrames {

// The file's picture of that number (from 0, in the order shown), as RGB32; null when the file
// cannot be decoded or is shorter.
QImage Frame(const QString &path, int index);

// The peak signal-to-noise ratio (dB) of `shown` against `reference`, both of one size, over
// their red, green and blue; 100 for equal pictures, nothing for pictures of other sizes.
std::optional<double> Psnr(const QImage &shown, const QImage &reference);

} // namespace ClipFrames
