// The media stand-in's encoder keeps to the bit rate its camera was started with, so that a
// client that lowers its sent video for a poor network sends less.
#include "VideoEncoder.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

constexpr QSize kSize(640, 360);
constexpr int kRate = 15;

// Bytes of two seconds of pictures that are new noise each time (more than any rate can
// carry, so that the encoder spends what it is allowed).
qint64 TwoSecondsAt(int bitRateKbps)
{
    VideoEncoder encoder(kSize, kRate, bitRateKbps);
    EXPECT_TRUE(encoder.IsOpen());
    EXPECT_EQ(encoder.BitRate(), qint64(bitRateKbps) * 1000);
    QRandomGenerator random(7);
    QImage picture(kSize, QImage::Format_RGB32);
    qint64 bytes = 0;
    for (int i = 0; i < 2 * kRate; ++i) {
        for (int y = 0; y < kSize.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(picture.scanLine(y));
            for (int x = 0; x < kSize.width(); ++x)
                line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
        bytes += encoder.Encode(picture).size();
    }
    return bytes;
}

} // namespace

TEST(VideoEncoder, KeepsToTheBitRateItIsGiven)
{
    const qint64 high = TwoSecondsAt(600);
    const qint64 low = TwoSecondsAt(150);
    EXPECT_LT(low * 2, high);
}
