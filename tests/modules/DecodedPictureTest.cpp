// The media stand-in's decoder hands out pictures in its own format, converted where they are
// shown: the colours come out right at any size, and a picture that is held keeps what it shows
// while the decoder goes on.
#include "DecodedPicture.h"
#include "VideoDecoder.h"
#include "VideoEncoder.h"

#include "interfaces/VideoPictureImage.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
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
