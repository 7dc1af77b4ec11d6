// The media stand-in's test picture restores only what the last picture in a buffer drew over:
// pictures drawn one after another into the same buffer equal pictures drawn into buffers that
// held something else (a buffer another stream used), apart from the running clock.
#include "TestPicture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The picture without the band where the clock runs.
QImage WithoutClock(const QImage &image)
{
    QImage copy = image.copy();
    const int h = image.height();
    for (int y = h * 3 / 4; y < h * 3 / 4 + h / 6 && y < h; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(copy.scanLine(y)), copy.width(), qRgb(0, 0, 0));
    return copy;
}

TEST(TestPicture, ABufferDrawnAgainEqualsAFreshOne)
{
    const QSize sizes[] = {{640, 360}, {320, 180}, {97, 55}, {16, 9}};
    for (const QSize size : sizes) {
        int allocated = 0;
        TestPicture picture(1016, QStringLiteral("Guest 3"), [&](QSize band) {
            ++allocated;
            QImage image(band, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            return image;
        });
        QImage reused(size, QImage::Format_RGB32);
        reused.fill(Qt::green);
        TestPicture::Marks marks{};
        constexpr int kRate = 10;
        for (int frame = 0; frame < 2 * kRate + 3; ++frame) {
            picture.Draw(reused, marks, frame, kRate);
            QImage fresh(size, QImage::Format_RGB32);
            fresh.fill(Qt::magenta);
            TestPicture::Marks none{};
            picture.Draw(fresh, none, frame, kRate);
            ASSERT_EQ(WithoutClock(reused), WithoutClock(fresh)) << size.width() << " " << frame;
        }
        // The name's band is drawn once per size.
        EXPECT_LE(allocated, 1) << size.width();
        // The still part shows the source's colour, and the name in white in its band.
        EXPECT_EQ(reused.pixel(size.width() - 1, size.height() / 2 - 1) & 0xFFFFFF,
                  QColor::fromHsv((1016 * 47) % 360, 120, 90).rgb() & 0xFFFFFF)
            << size.width();
        int white = 0;
        for (int y = size.height() / 12; y < size.height() / 12 + size.height() / 6; ++y) {
            for (int x = 0; x < size.width(); ++x)
                white += qGray(reused.pixel(x, y)) > 200 ? 1 : 0;
        }
        EXPECT_GT(white, 0) << size.width();
    }
}

} // namespace
