// The recorder's image converter (the image-conversion library beside the program): screen
// pictures of 32 or 24 bits, in either row order, come out as studio-range BT.601 I420 with
// every row where it was, at their own size or scaled to the encoder's.
#include "record/RecordCodecLibraries.h"

#include <QSize>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Yuv
{
    int y, u, v;
};
// Red and blue as an encoder expects them (BT.601, Y 16..235, U and V 16..240).
constexpr Yuv kRed{82, 90, 240};
constexpr Yuv kBlue{41, 240, 110};

// One picture to convert: bits and bottomUp say how it lies in memory, and a target that differs
// from the source makes the converter scale as well.
struct ConvertCase
{
    const char *name;
    std::uint16_t bits;
    bool bottomUp;
    QSize source;
    QSize target;
};

BITMAPINFOHEADER SourceHeader(const ConvertCase &c)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = c.source.width();
    // The sign of the height carries the row order: positive means the bottom row is stored first,
    // negative the top row.
    header.biHeight = c.bottomUp ? c.source.height() : -c.source.height();
    header.biPlanes = 1;
    header.biBitCount = c.bits;
    header.biCompression = BI_RGB;
    // The stride includes the padding of each row to 4 bytes: 62 pixels of 24 bits are 186 bytes,
    // stored as 188.
    header.biSizeImage = BitmapStride(c.source.width(), c.bits) * c.source.height();
    return header;
}

// The top half of the picture red, the bottom half blue, stored in the case's row order.
std::vector<std::uint8_t> RedOverBlue(const ConvertCase &c)
{
    const int width = c.source.width();
    const int height = c.source.height();
    const std::uint32_t stride = BitmapStride(width, c.bits);
    std::vector<std::uint8_t> pixels(std::size_t(stride) * height, 0);
    for (int row = 0; row < height; ++row) {
        // In a bottom-up picture of 48 rows, row 0 in memory is image row 47 and so blue, and row
        // 24 is image row 23, the first red one.
        const int imageRow = c.bottomUp ? height - 1 - row : row;
        const bool red = imageRow < height / 2;
        std::uint8_t *line = pixels.data() + std::size_t(row) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint8_t *pixel = line + x * (c.bits / 8);
            pixel[0] = red ? 0 : 255;  // blue
            pixel[1] = 0;              // green
            pixel[2] = red ? 255 : 0;  // red
        }
    }
    return pixels;
}

// Checks one pixel in the three planes, which follow each other without gaps: Y at full size, then
// U and V at half the width and height. For 64x48, U starts at byte 3072 and V at 3840, and pixel
// (62, 46) uses the last chroma sample, 23 * 32 + 31 = 767. The size must be even and x, y inside
// it.
void ExpectColour(const std::uint8_t *i420, QSize size, int x, int y, Yuv expected)
{
    const int w = size.width();
    const int h = size.height();
    const std::uint8_t *u = i420 + w * h;
    const std::uint8_t *v = u + (w / 2) * (h / 2);
    SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
    // A difference of 2 leaves room for rounding in the conversion.
    EXPECT_NEAR(i420[y * w + x], expected.y, 2);
    EXPECT_NEAR(u[(y / 2) * (w / 2) + x / 2], expected.u, 2);
    EXPECT_NEAR(v[(y / 2) * (w / 2) + x / 2], expected.v, 2);
}

struct ConverterRelease
{
    // The converter is given back through its own Release, not deleted; unique_ptr does not call
    // this for a null pointer.
    void operator()(ISuperImageConvert *converter) const { converter->Release(); }
};
using Converter = std::unique_ptr<ISuperImageConvert, ConverterRelease>;

} // namespace

TEST(ImageConvertTest, PicturesKeepTheirColoursAndRowsAtEverySizeAndFormat)
{
    const ConvertCase cases[] = {
        {"32 bits, top row first", 32, false, QSize(64, 48), QSize(64, 48)},
        {"32 bits, bottom row first", 32, true, QSize(64, 48), QSize(64, 48)},
        {"24 bits with padded rows, bottom row first", 24, true, QSize(62, 48), QSize(62, 48)},
        {"32 bits scaled to half", 32, false, QSize(128, 96), QSize(64, 48)},
        {"24 bits scaled, bottom row first", 24, true, QSize(160, 90), QSize(96, 54)},
    };
    // Declared before the converters, so it outlives each one created from it.
    CRecordCodecLibraries libraries;
    ASSERT_TRUE(libraries.Load()) << qPrintable(libraries.ErrorText());
    for (const ConvertCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Converter converter(libraries.CreateImageConverter());
        ASSERT_TRUE(converter);
        ASSERT_EQ(converter->Init(SourceHeader(c), c.target.width(), c.target.height(), 0), 1);
        const std::vector<std::uint8_t> pixels = RedOverBlue(c);
        const std::uint8_t *i420 = converter->Convert(pixels.data(), std::uint32_t(pixels.size()));
        ASSERT_NE(i420, nullptr);
        const QSize t = c.target;
        // The samples lie at the left edge, the middle and the right edge, on rows well away from
        // the border between red and blue, where scaling may mix the two. For a height of 54 these
        // are rows 0, 13, 40 and 52, with the border at 27.
        for (const int x : {0, t.width() / 2, t.width() - 2}) {
            ExpectColour(i420, t, x, 0, kRed);
            ExpectColour(i420, t, x, t.height() / 4, kRed);
            ExpectColour(i420, t, x, t.height() * 3 / 4, kBlue);
            ExpectColour(i420, t, x, t.height() - 2, kBlue);
        }
        // Too few bytes for the picture.
        EXPECT_EQ(converter->Convert(pixels.data(), std::uint32_t(pixels.size() - 1)), nullptr);
    }
}

TEST(ImageConvertTest, UnsupportedFormatsAreRefused)
{
    CRecordCodecLibraries libraries;
    ASSERT_TRUE(libraries.Load()) << qPrintable(libraries.ErrorText());
    const Converter converter(libraries.CreateImageConverter());
    ASSERT_TRUE(converter);
    // The headers below are copies of this valid one with a single field changed, so each refusal
    // has one cause.
    const ConvertCase good{"", 32, false, QSize(64, 48), QSize(64, 48)};
    BITMAPINFOHEADER sixteenBits = SourceHeader(good);
    sixteenBits.biBitCount = 16;
    BITMAPINFOHEADER compressed = SourceHeader(good);
    compressed.biCompression = FOURCC_I420;
    BITMAPINFOHEADER empty = SourceHeader(good);
    empty.biWidth = 0;
    EXPECT_EQ(converter->Init(sixteenBits, 64, 48, 0), 0);
    EXPECT_EQ(converter->Init(compressed, 64, 48, 0), 0);
    EXPECT_EQ(converter->Init(empty, 64, 48, 0), 0);
    // Here the source is valid and the target is at fault: an odd width cannot be halved for the
    // chroma planes, and a height of 0 leaves no picture.
    EXPECT_EQ(converter->Init(SourceHeader(good), 63, 48, 0), 0);
    EXPECT_EQ(converter->Init(SourceHeader(good), 64, 0, 0), 0);
    // Nothing is converted without a format.
    const std::vector<std::uint8_t> pixels(64 * 48 * 4, 0);
    // The 12,288 bytes are the right amount for a 64x48 picture of 32 bits, so a short buffer is
    // not the reason for the null result.
    EXPECT_EQ(converter->Convert(pixels.data(), std::uint32_t(pixels.size())), nullptr);
}
