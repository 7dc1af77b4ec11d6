#include "DecodedPicture.h"

#include "foundation/FfmpegLibrary.h"

#include <climits>

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

namespace {

// I420 planes to BGRA (Qt's RGB32 on a little-endian machine, alpha opaque) in the frame's
// colour range and matrix.
int ToRgb32(const AVFrame &frame, const uint8_t *y, int yStride, const uint8_t *u, int uStride,
            const uint8_t *v, int vStride, uchar *bits, int bytesPerLine, const QSize &size)
{
    const bool full = frame.format == AV_PIX_FMT_YUVJ420P || frame.color_range == AVCOL_RANGE_JPEG;
    const auto convert = full ? libyuv::J420ToARGB
                              : frame.colorspace == AVCOL_SPC_BT709 ? libyuv::H420ToARGB
                                                                    : libyuv::I420ToARGB;
    return convert(y, yStride, u, uStride, v, vStride, bits, bytesPerLine, size.width(),
                   size.height());
}

} // namespace

// libyuv scales a planar picture fast only at the ratios it has rows of its own for (both sides
// by 1/2, 1/4, 3/4 or 3/8); at any other ratio scaling the converted RGB picture costs less than
// scaling the planes (measured from 640x360: to a 4x4 grid's 478x268 window
// 186 µs against 245, to 958x538 424 against 737, to 1918x1078 1.0 ms against 1.9).
bool PictureScaler::ScalesPlanesFast(const QSize &from, const QSize &to)
{
    const auto ratio = [&](int num, int den) {
        return to.width() * den == from.width() * num && to.height() * den == from.height() * num;
    };
    return ratio(1, 2) || ratio(1, 4) || ratio(3, 4) || ratio(3, 8);
}

bool PictureScaler::Convert(const AVFrame &frame, uchar *bits, qsizetype bytesPerLine,
                            const QSize &size)
{
    const QSize from(frame.width, frame.height);
    if (!bits || from.isEmpty() || size.isEmpty() || bytesPerLine < qsizetype(size.width()) * 4
        || bytesPerLine > INT_MAX
        || (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P))
        return false;
    if (size == from) {
        return ToRgb32(frame, frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1],
                       frame.data[2], frame.linesize[2], bits, int(bytesPerLine), size)
               == 0;
    }
    // Through a picture kept from one conversion to the next.
    std::lock_guard lock(m_mutex);
    if (!ScalesPlanesFast(from, size)) {
        const int stride = from.width() * 4;
        m_between.resize(std::size_t(stride) * std::size_t(from.height()));
        return ToRgb32(frame, frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1],
                       frame.data[2], frame.linesize[2], m_between.data(), stride, from)
                   == 0
               && libyuv::ARGBScale(m_between.data(), stride, from.width(), from.height(), bits,
                                    int(bytesPerLine), size.width(), size.height(),
                                    libyuv::kFilterBilinear)
                      == 0;
    }
    const int w = size.width();
    const int h = size.height();
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    m_between.resize(std::size_t(w) * std::size_t(h) + 2 * std::size_t(cw) * std::size_t(ch));
    uint8_t *y = m_between.data();
    uint8_t *u = y + std::size_t(w) * std::size_t(h);
    uint8_t *v = u + std::size_t(cw) * std::size_t(ch);
    return libyuv::I420Scale(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1],
                             frame.data[2], frame.linesize[2], from.width(), from.height(), y, w,
                             u, cw, v, cw, w, h, libyuv::kFilterBilinear)
               == 0
           && ToRgb32(frame, y, w, u, cw, v, cw, bits, int(bytesPerLine), size) == 0;
}

DecodedPicture::DecodedPicture(const AVFrame &frame, std::shared_ptr<PictureScaler> scaler)
    : m_scaler(std::move(scaler))
{
    m_frame = ff::av_frame_alloc();
    if (m_frame && ff::av_frame_ref(m_frame, &frame) < 0)
        ff::av_frame_free(&m_frame);
}

DecodedPicture::~DecodedPicture()
{
    if (m_frame)
        ff::av_frame_free(&m_frame);
}

QSize DecodedPicture::Size() const
{
    return m_frame ? QSize(m_frame->width, m_frame->height) : QSize();
}

bool DecodedPicture::ConvertInto(uchar *bits, qsizetype bytesPerLine, const QSize &size) const
{
    return m_frame && m_scaler && m_scaler->Convert(*m_frame, bits, bytesPerLine, size);
}
