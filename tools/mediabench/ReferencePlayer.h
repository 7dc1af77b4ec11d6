#pragma once

#include <QByteArray>
#include <QRect>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The references of mediabench: a player as one would write it with FFmpeg and X alone, one
// thread, showing one stream in each rectangle of a screen-sized X window. Each of its streams
// is decoded by libavcodec (one decoder a stream, single-threaded) at 30 pictures a second,
// converted to the rectangle's size into shared memory and put into the window with the X
// shared-memory extension (a round trip after each turn, so that the server has taken the
// pictures before they are written again). The plain player converts with libswscale
// (bilinear), the lean one scales and converts with libyuv.
class ReferencePlayer
{
public:
    enum Kind { Plain, Lean };

    ReferencePlayer(Kind kind, std::vector<QRect> places);
    ~ReferencePlayer();

    ReferencePlayer(const ReferencePlayer &) = delete;
    ReferencePlayer &operator=(const ReferencePlayer &) = delete;

    // Opens the window and the decoders; false with a line on standard error when it cannot.
    bool Open();
    // Shows the looped stream `packets` (one H.264 picture each, the first a key picture) in
    // every place at `frameRate` until `stop`; false when a picture could not be decoded.
    bool Run(const std::vector<QByteArray> &packets, int frameRate, const std::atomic<bool> &stop);
    // The pictures shown so far, all places together (safe from any thread).
    std::int64_t Shown() const { return m_shown.load(); }

private:
    struct Display;
    struct Stream;

    bool Show(Stream &stream, const QByteArray &packet);

    Kind m_kind;
    std::vector<QRect> m_places;
    std::unique_ptr<Display> m_display;
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::atomic<std::int64_t> m_shown{0};
};
