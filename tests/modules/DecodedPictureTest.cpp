// The media stand-in's decoder hands out pictures in its own format, converted where they are
// shown: the colours come out right at any size, a picture scaled a band of rows at a time
// comes out as the whole picture scaled at once would, and a picture that is held keeps what it
// shows while the decoder goes on.
#include "DecodedPicture.h"
#include "VideoDecoder.h"
#include "VideoEncoder.h"

#include "interfaces/VideoPictureImage.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr QSize kSent(640, 360);

// Four plain quarters, one colour of each side per picture when `swap` turns them around.
QImage Quarters(bool swap)
{
    QImage image(kSent, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = kSent.width() / 2;
    const int h = kSent.height() / 2;
    painter.fillRect(0, 0, w, h, swap ? Qt::white : Qt::red);
    painter.fillRect(w, 0, w, h, swap ? Qt::blue : Qt::green);
    painter.fillRect(0, h, w, h, swap ? Qt::green : Qt::blue);
    painter.fillRect(w, h, w, h, swap ? Qt::red : Qt::white);
    return image;
}

// Encoded pictures of the quarters, decoded: the last picture the decoder gave.
std::shared_ptr<const DecodedPicture> Send(VideoEncoder &encoder, VideoDecoder &decoder,
                                           bool swap, int pictures)
{
    std::shared_ptr<const DecodedPicture> last;
    for (int i = 0; i < pictures; ++i) {
        const QByteArray packet = encoder.Encode(Quarters(swap));
        if (auto picture = decoder.Decode(packet))
            last = picture;
    }
    return last;
}

bool Near(QRgb pixel, QColor expected)
{
    constexpr int kTolerance = 24;      // compression and YUV rounding
    return std::abs(qRed(pixel) - expected.red()) <= kTolerance
           && std::abs(qGreen(pixel) - expected.green()) <= kTolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= kTolerance;
}

void ExpectQuarters(const QImage &image, bool swap)
{
    ASSERT_FALSE(image.isNull());
    const QImage sent = Quarters(swap);
    const QSize size = image.size();
    for (const QPointF &f : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75),
                             QPointF(0.75, 0.75)}) {
        const QRgb pixel = image.pixel(int(f.x() * size.width()), int(f.y() * size.height()));
        const QColor expected =
            sent.pixelColor(int(f.x() * kSent.width()), int(f.y() * kSent.height()));
        EXPECT_TRUE(Near(pixel, expected)) << "at " << f.x() << "," << f.y() << ": "
                                           << QColor(pixel).name().toStdString() << " for "
                                           << expected.name().toStdString();
        EXPECT_EQ(qAlpha(pixel), 255);
    }
}

TEST(DecodedPicture, ShowsTheSentColoursAtAnySize)
{
    VideoEncoder encoder(kSent, 30);
    ASSERT_TRUE(encoder.IsOpen());
    VideoDecoder decoder;
    const std::shared_ptr<const DecodedPicture> picture = Send(encoder, decoder, false, 3);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Size(), kSent);
    // Its own size, ratios libyuv scales in YUV (1/2, 3/4), sizes a little below them (scaled
    // in YUV and cut to the middle: a 4x4 grid's window), others (scaled in RGB), odd ones.
    for (const QSize size : {kSent, QSize(320, 180), QSize(480, 270), QSize(1280, 720),
                             QSize(333, 187), QSize(476, 268), QSize(477, 269), QSize(64, 36)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        ExpectQuarters(VideoPictureImage(*picture, size), false);
    }
    // Into rows wider than the picture (a window's place in a larger store), nothing beside.
    QImage store(700, 400, QImage::Format_RGB32);
    store.fill(Qt::black);
    const QRect place(30, 20, 320, 180);
    ASSERT_TRUE(picture->ConvertInto(store.scanLine(place.y()) + place.x() * 4,
                                     store.bytesPerLine(), place.size()));
    ExpectQuarters(store.copy(place), false);
    EXPECT_EQ(store.pixelColor(place.right() + 1, place.center().y()), QColor(Qt::black));
    EXPECT_EQ(store.pixelColor(place.center().x(), place.bottom() + 1), QColor(Qt::black));
    // Sizes it cannot be converted to are refused.
    EXPECT_FALSE(picture->ConvertInto(store.bits(), store.bytesPerLine(), QSize()));
    EXPECT_FALSE(picture->ConvertInto(store.bits(), 16, QSize(320, 180)));
}

// A picture whose every row differs from its neighbours (a band scaled wrongly, a band's rows
// or chroma shifted by one, shows), I420 in planes with padded rows as a decoder makes them.
std::unique_ptr<AVFrame, void (*)(AVFrame *)> RowPattern(QSize size)
{
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(),
                                                        [](AVFrame *f) { av_frame_free(&f); });
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    if (av_frame_get_buffer(frame.get(), 64) < 0)
        return {nullptr, [](AVFrame *) {}};
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane == 0 ? size.width() : (size.width() + 1) / 2;
        const int h = plane == 0 ? size.height() : (size.height() + 1) / 2;
        for (int y = 0; y < h; ++y) {
            uint8_t *row = frame->data[plane] + std::ptrdiff_t(y) * frame->linesize[plane];
            for (int x = 0; x < w; ++x)
                row[x] = uint8_t((x * 7 + y * 37 + plane * 91 + (x * y) % 13) & 0xFF);
        }
    }
    return frame;
}

// The whole picture scaled at once to `scaled` and converted from the middle, as `size`.
QImage WholeScaled(const AVFrame &frame, QSize scaled, QSize size)
{
    const int w = scaled.width();
    const int h = scaled.height();
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    std::vector<uint8_t> planes(std::size_t(w) * h + 2 * std::size_t(cw) * ch);
    uint8_t *y = planes.data();
    uint8_t *u = y + std::size_t(w) * h;
    uint8_t *v = u + std::size_t(cw) * ch;
    libyuv::I420Scale(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1],
                      frame.data[2], frame.linesize[2], frame.width, frame.height, y, w, u, cw,
                      v, cw, w, h, libyuv::kFilterBilinear);
    const int left = ((w - size.width()) / 2) & ~1;
    const int top = ((h - size.height()) / 2) & ~1;
    QImage image(size, QImage::Format_RGB32);
    libyuv::I420ToARGB(y + top * w + left, w, u + top / 2 * cw + left / 2, cw,
                       v + top / 2 * cw + left / 2, cw, image.bits(), int(image.bytesPerLine()),
                       size.width(), size.height());
    return image;
}

// The whole picture converted at once and scaled to `size` in RGB.
QImage WholeConverted(const AVFrame &frame, QSize size)
{
    QImage converted(frame.width, frame.height, QImage::Format_RGB32);
    libyuv::I420ToARGB(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1],
                       frame.data[2], frame.linesize[2], converted.bits(),
                       int(converted.bytesPerLine()), frame.width, frame.height);
    QImage image(size, QImage::Format_RGB32);
    libyuv::ARGBScale(converted.constBits(), int(converted.bytesPerLine()), frame.width,
                      frame.height, image.bits(), int(image.bytesPerLine()), size.width(),
                      size.height(), libyuv::kFilterBilinear);
    return image;
}

TEST(DecodedPicture, ScaledABandAtATimeItIsAsTheWholePictureScaledAtOnce)
{
    struct Case
    {
        QSize from;
        QSize to;
        QSize scaled;   // the fast ratio's size it is scaled to first, in YUV; else none
    };
    const Case cases[] = {
        // 3/4, 1/2, 1/4 and 3/8, exact and cut to the middle (a 4x4 grid's window), and a
        // height whose last band of rows is shorter (360 rows: 8 left over; at 3/8 their
        // chroma rows do not keep the ratio and the picture is scaled whole).
        {{640, 360}, {480, 270}, {480, 270}}, {{640, 360}, {476, 268}, {480, 270}},
        {{640, 360}, {320, 180}, {320, 180}}, {{640, 360}, {318, 178}, {320, 180}},
        {{640, 360}, {160, 90}, {160, 90}},   {{640, 360}, {240, 135}, {240, 135}},
        {{640, 352}, {240, 132}, {240, 132}}, {{1280, 720}, {956, 538}, {960, 540}},
        // Growing, converted a few rows ahead of the output rows: a 2x2 grid's window and the
        // large window on 1920x1080, a height that is no whole number of bands, as high and
        // narrower, a little higher, a tiny picture.
        {{640, 360}, {956, 538}, {}},         {{640, 360}, {1916, 1078}, {}},
        {{640, 360}, {700, 397}, {}},         {{640, 360}, {500, 360}, {}},
        {{640, 360}, {643, 361}, {}},         {{16, 10}, {301, 177}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 to %3x%4")
                         .arg(c.from.width())
                         .arg(c.from.height())
                         .arg(c.to.width())
                         .arg(c.to.height())
                         .toStdString());
        ASSERT_EQ(PictureScaler::FastSizeCovering(c.from, c.to), c.scaled);
        const bool fast = c.scaled.isValid();
        const auto frame = RowPattern(c.from);
        ASSERT_TRUE(frame);
        // In a window's place in a larger store, whose pixels beside it stay as they were.
        QImage store(c.to + QSize(8, 6), QImage::Format_RGB32);
        store.fill(Qt::black);
        PictureScaler scaler;
        ASSERT_TRUE(
            scaler.Convert(*frame, store.scanLine(3) + 4 * 4, store.bytesPerLine(), c.to));
        const QImage shown = store.copy(QRect(QPoint(4, 3), c.to));
        const QImage whole =
            fast ? WholeScaled(*frame, c.scaled, c.to) : WholeConverted(*frame, c.to);
        for (int y = 0; y < c.to.height(); ++y) {
            ASSERT_EQ(std::memcmp(shown.constScanLine(y), whole.constScanLine(y),
                                  std::size_t(c.to.width()) * 4),
                      0)
                << "row " << y;
        }
        const QRect place(QPoint(4, 3), c.to);
        int touched = 0;
        for (int y = 0; y < store.height(); ++y) {
            for (int x = 0; x < store.width(); ++x)
                touched += !place.contains(x, y) && store.pixel(x, y) != qRgb(0, 0, 0);
        }
        EXPECT_EQ(touched, 0);
    }
}

TEST(DecodedPicture, AHeldPictureKeepsWhatItShowsWhileTheDecoderGoesOn)
{
    VideoEncoder encoder(kSent, 30);
    ASSERT_TRUE(encoder.IsOpen());
    VideoDecoder decoder;
    std::vector<std::shared_ptr<const DecodedPicture>> held;
    held.push_back(Send(encoder, decoder, false, 3));
    ASSERT_TRUE(held.back());
    // More pictures than the decoder keeps of its own, some of them held too.
    for (int i = 0; i < 12; ++i) {
        auto picture = Send(encoder, decoder, true, 2);
        ASSERT_TRUE(picture);
        if (i % 3 == 0)
            held.push_back(picture);
    }
    ExpectQuarters(VideoPictureImage(*held.front()), false);
    for (std::size_t i = 1; i < held.size(); ++i)
        ExpectQuarters(VideoPictureImage(*held[i]), true);
}

} // namespace
