#include "DecodedPicture.h"

#include "foundation/FfmpegLibrary.h"

#include <algorithm>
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

// Asks the processor for the lines of `rows` rows from `bits` on, `bytes` of each, ahead of
// writing them: the next band's place in a window's backing store, whose lines the X server read
// last (each row of a window is a short run in a long line of the store). Measured in place,
// a 4x4 grid's picture took a sixth less with it, a 2x2 grid's an eighth. A picture of its own,
// whose rows follow each other, is left to the processor's own prefetching: asked for ahead,
// a 4x4 grid's pictures put past the backing store cost the decoding threads a twentieth more.
void PrefetchRows(const uchar *bits, int bytesPerLine, int rows, int bytes)
{
    if (bytesPerLine <= bytes)
        return;
    for (int r = 0; r < rows; ++r) {
        const uchar *row = bits + std::ptrdiff_t(r) * bytesPerLine;
        for (int x = 0; x < bytes; x += 64)
            __builtin_prefetch(row + x, 1, 3);
    }
}

} // namespace

// libyuv scales a planar picture fast only at the ratios it has rows of its own for (both sides
// by 1/2, 1/4, 3/4 or 3/8); at any other ratio scaling the converted RGB picture costs less than
// scaling the planes (measured from 640x360: to a 4x4 grid's 478x268 window
// 186 µs against 245, to 958x538 424 against 737, to 1918x1078 1.0 ms against 1.9).
// A window seldom has a fast ratio's size exactly: a 4x4 grid's picture on a 1920x1080 screen is
// 476x268, the picture's 3/4 is 480x270. Scaled to the fast size and cut to the middle, the
// picture loses a pixel or two at its edges (at most 1/64 of each side) and costs a quarter:
// 47 µs against 175 for 640x360 to 476x268.
QSize PictureScaler::FastSizeCovering(const QSize &from, const QSize &to)
{
    static constexpr int kRatios[][2] = {{1, 2}, {1, 4}, {3, 4}, {3, 8}};
    for (const auto &[num, den] : kRatios) {
        if ((from.width() * num) % den != 0 || (from.height() * num) % den != 0)
            continue;
        const QSize scaled(from.width() * num / den, from.height() * num / den);
        const int spareW = scaled.width() - to.width();
        const int spareH = scaled.height() - to.height();
        if (spareW >= 0 && spareH >= 0 && spareW * 64 <= to.width() && spareH * 64 <= to.height())
            return scaled;
    }
    return QSize();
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
    if (!FastSizeCovering(from, size).isValid()) {
        // A picture that shrinks loses its rows first, in the planes (a third of the bytes,
        // rows blended whole): fewer rows to convert and to scale across (to a 4x4 grid's
        // 476x268 window 154 µs against 180).
        const QSize rows(from.width(), std::min(from.height(), size.height()));
        const int stride = rows.width() * 4;
        const std::size_t rgbBytes = std::size_t(stride) * std::size_t(rows.height());
        const int cw = (rows.width() + 1) / 2;
        const int ch = (rows.height() + 1) / 2;
        const std::size_t planeBytes =
            rows == from ? 0
                         : std::size_t(rows.width()) * std::size_t(rows.height())
                               + 2 * std::size_t(cw) * std::size_t(ch);
        uint8_t *between = Between(rgbBytes + planeBytes);
        // A picture as high or higher is converted as the scaling comes to its rows.
        if (planeBytes == 0)
            return ConvertAndScaleInBands(frame, between, bits, int(bytesPerLine), size);
        uint8_t *y = between + rgbBytes;
        uint8_t *u = y + std::size_t(rows.width()) * std::size_t(rows.height());
        uint8_t *v = u + std::size_t(cw) * std::size_t(ch);
        if (libyuv::I420Scale(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1],
                              frame.data[2], frame.linesize[2], from.width(), from.height(), y,
                              rows.width(), u, cw, v, cw, rows.width(), rows.height(),
                              libyuv::kFilterBilinear)
            != 0)
            return false;
        return ToRgb32(frame, y, rows.width(), u, cw, v, cw, between, stride, rows) == 0
               && libyuv::ARGBScale(between, stride, rows.width(), rows.height(), bits,
                                    int(bytesPerLine), size.width(), size.height(),
                                    libyuv::kFilterBilinear)
                      == 0;
    }
    const QSize scaled = FastSizeCovering(from, size);
    return ScaleInBands(frame, scaled, bits, int(bytesPerLine), size);
}

// libyuv's fast ratios scale rows in groups (each group of 2, 4 or 8 source rows makes its own
// output rows), so a band of 16 source rows scales on its own exactly as it would in the whole
// picture. Band by band, the scaled rows are converted while they are in the first-level
// cache; scaled whole, they went to memory and were read back (about a tenth of the
// conversion's time in a 4x4 grid). Bands below or above the part shown are not scaled.
bool PictureScaler::ScaleInBands(const AVFrame &frame, const QSize &scaled, uchar *bits,
                                 int bytesPerLine, const QSize &size)
{
    const QSize from(frame.width, frame.height);
    const int num = scaled.width() * kBandRows / from.width();     // output rows of a band
    const int lastRows = from.height() % kBandRows;
    // The last band, when it is shorter, must keep the ratio in the chroma rows too; else the
    // whole picture is scaled at once.
    const bool banded = lastRows == 0 || (lastRows / 2 * num) % kBandRows == 0;
    const int w = scaled.width();
    const int cw = (w + 1) / 2;
    const int bandHeight = banded ? num : scaled.height();
    const int bandChroma = (bandHeight + 1) / 2;
    uint8_t *y = Between(std::size_t(w) * std::size_t(bandHeight)
                         + 2 * std::size_t(cw) * std::size_t(bandChroma));
    uint8_t *u = y + std::size_t(w) * std::size_t(bandHeight);
    uint8_t *v = u + std::size_t(cw) * std::size_t(bandChroma);
    // The middle of the scaled picture, from an even column and row so that the chroma samples
    // stay with their pixels (a band's output rows are even in number, so every band starts on
    // an even row too).
    const int left = ((w - size.width()) / 2) & ~1;
    const int top = ((scaled.height() - size.height()) / 2) & ~1;
    const int sourceBand = banded ? kBandRows : from.height();
    for (int source = 0; source < from.height(); source += sourceBand) {
        const int sourceRows = std::min(sourceBand, from.height() - source);
        const int first = banded ? source / kBandRows * num : 0;        // its first output row
        const int rows = banded ? sourceRows * num / kBandRows : scaled.height();
        const int shownFrom = std::max(first, top);
        const int shownTo = std::min(first + rows, top + size.height());
        if (shownFrom >= shownTo)
            continue;
        const int chromaSource = source / 2;
        if (libyuv::I420Scale(frame.data[0] + std::ptrdiff_t(source) * frame.linesize[0],
                              frame.linesize[0],
                              frame.data[1] + std::ptrdiff_t(chromaSource) * frame.linesize[1],
                              frame.linesize[1],
                              frame.data[2] + std::ptrdiff_t(chromaSource) * frame.linesize[2],
                              frame.linesize[2], from.width(), sourceRows, y, w, u, cw, v, cw, w,
                              rows, libyuv::kFilterBilinear)
            != 0)
            return false;
        // The next band's place, while this one is written.
        const int nextTo = std::min(first + 2 * rows, top + size.height());
        if (nextTo > shownTo)
            PrefetchRows(bits + std::ptrdiff_t(shownTo - top) * bytesPerLine, bytesPerLine,
                         nextTo - shownTo, size.width() * 4);
        const int skip = shownFrom - first;     // even: both start on even rows
        const std::size_t lumaAt = std::size_t(skip) * std::size_t(w) + std::size_t(left);
        const std::size_t chromaAt = std::size_t(skip / 2) * std::size_t(cw) + std::size_t(left / 2);
        if (ToRgb32(frame, y + lumaAt, w, u + chromaAt, cw, v + chromaAt, cw,
                    bits + std::ptrdiff_t(shownFrom - top) * bytesPerLine, bytesPerLine,
                    QSize(size.width(), shownTo - shownFrom))
            != 0)
            return false;
    }
    return true;
}

// A picture that grows is converted a few rows ahead of the output rows that need them and
// scaled a band of output rows at a time: the converted rows are read back while they are still
// in the processor's cache (converted whole, a picture of 640x360 is 900 KB, which the scaling
// read back from memory).
bool PictureScaler::ConvertAndScaleInBands(const AVFrame &frame, uint8_t *between, uchar *bits,
                                           int bytesPerLine, const QSize &size)
{
    const QSize from(frame.width, frame.height);
    const int stride = from.width() * 4;
    int converted = 0;      // the rows of `between` converted so far
    for (int first = 0; first < size.height(); first += kGrowBandRows) {
        const int rows = std::min(kGrowBandRows, size.height() - first);
        // The next band's place, while this one is written.
        if (const int next = std::min(kGrowBandRows, size.height() - first - rows); next > 0)
            PrefetchRows(bits + std::ptrdiff_t(first + rows) * bytesPerLine, bytesPerLine, next,
                         size.width() * 4);
        // The source rows the band's bilinear rows read: up to the row below its last one's
        // place in the picture, with a row to spare; from an even row, with its chroma.
        const int needed = std::min(
            from.height(),
            int((std::int64_t(first + rows) * from.height() + size.height() - 1) / size.height())
                + 2);
        if (needed > converted) {
            const int upTo = std::min(from.height(), (needed + 1) & ~1);
            if (ToRgb32(frame, frame.data[0] + std::ptrdiff_t(converted) * frame.linesize[0],
                        frame.linesize[0],
                        frame.data[1] + std::ptrdiff_t(converted / 2) * frame.linesize[1],
                        frame.linesize[1],
                        frame.data[2] + std::ptrdiff_t(converted / 2) * frame.linesize[2],
                        frame.linesize[2], between + std::ptrdiff_t(converted) * stride, stride,
                        QSize(from.width(), upTo - converted))
                != 0)
                return false;
            converted = upTo;
        }
        if (libyuv::ARGBScaleClip(between, stride, from.width(), from.height(), bits,
                                  bytesPerLine, size.width(), size.height(), 0, first,
                                  size.width(), rows, libyuv::kFilterBilinear)
            != 0)
            return false;
    }
    return true;
}

uint8_t *PictureScaler::Between(std::size_t bytes)
{
    // Only grows: the same decoder's pictures are converted at several sizes (the window's, a
    // snapshot's), and a buffer that shrank and grew again would be cleared each time.
    if (m_between.size() < bytes)
        m_between.resize(bytes);
    return m_between.data();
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
