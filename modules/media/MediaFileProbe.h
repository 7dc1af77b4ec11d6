#pragma once

#include <QString>

// Whether the stand-in can play a media file: libavformat opens it as a local file, reads its
// stream information and finds an audio or video stream that libavcodec can decode. Nothing
// but a regular local file is opened (no other protocol, no device).
namespace MediaFileProbe {

bool CanPlay(const QString &path);

} // namespace MediaFileProbe
