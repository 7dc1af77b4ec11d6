#pragma once

#include "interfaces/IMediaWindowHost.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <vector>

struct AVFrame;

// The conversion of decoded pictures (I420, as H.264 is sent) to RGB32 at the size they are
// shown, with libyuv: at the ratios libyuv scales planes fast, scaled in YUV and then converted;
// at others converted and then scaled. Shared by a decoder's pictures, and by the streams that
// one decoding thread decodes (DecodePool::ScalerOf); the picture a scaled one passes through
// is kept for the next one.
class PictureScaler
{
public:
    PictureScaler() = default;

    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // False for a size it cannot write or a picture in another format.
    bool Convert(const AVFrame &frame, uchar *bits, qsizetype bytesPerLine, const QSize &size);

    // The size at a ratio that libyuv scales planes fast to, equal to `to` or a little larger
    // (the picture is cut to `to` in its middle); invalid when there is none.
    static QSize FastSizeCovering(const QSize &from, const QSize &to);

private:
    // Source rows scaled at a time at a fast ratio (a whole number of libyuv's row groups at
    // each of them, in the chroma planes too).
    static constexpr int kBandRows = 16;

    // At a fast ratio, to `scaled` and cut to `size` in its middle; under m_mutex.
    bool ScaleInBands(const AVFrame &frame, const QSize &scaled, uchar *bits, int bytesPerLine,
                      const QSize &size);
    // Output rows scaled at a time from a picture that grows.
    static constexpr int kGrowBandRows = 32;

    // A picture that grows (its rows in `between`, converted as they are needed) at `size`;
    // under m_mutex.
    bool ConvertAndScaleInBands(const AVFrame &frame, uint8_t *between, uchar *bits,
                                int bytesPerLine, const QSize &size);
    // The picture between the two steps of a scaled conversion, at least `bytes` long; under
    // m_mutex.
    uint8_t *Between(std::size_t bytes);

    std::mutex m_mutex;
    std::vector<uint8_t> m_between;
};

// One picture as the decoder made it (its planes are shared with the decoder's pool, which
// never writes into them while this holds them), converted at the size it is shown by whoever
// shows it (a render stream, on the thread that decoded it).
class DecodedPicture final : public IVideoPicture
{
public:
    // Takes a new reference to `frame`'s planes.
    DecodedPicture(const AVFrame &frame, std::shared_ptr<PictureScaler> scaler);
    ~DecodedPicture();

    DecodedPicture(const DecodedPicture &) = delete;
    DecodedPicture &operator=(const DecodedPicture &) = delete;

    bool IsNull() const { return m_frame == nullptr; }
    QSize Size() const override;
    bool ConvertInto(uchar *bits, qsizetype bytesPerLine, const QSize &size) const override;

private:
    AVFrame *m_frame = nullptr;
    std::shared_ptr<PictureScaler> m_scaler;
};
