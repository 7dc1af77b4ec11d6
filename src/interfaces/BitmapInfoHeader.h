#pragma once

#include <cstddef>
#include <cstdint>

// The Windows bitmap header (40 bytes) through which the image-conversion and codec libraries
// learn the layout of the pictures they are given. A positive height means bottom-up rows, a
// negative height top-down rows.
#pragma pack(push, 1)
struct BITMAPINFOHEADER
{
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
#pragma pack(pop)

static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biWidth) == 4);
static_assert(offsetof(BITMAPINFOHEADER, biHeight) == 8);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biSizeImage) == 20);

constexpr std::uint32_t BI_RGB = 0;
// FOURCC "I420": planar Y, then U and V at half width and half height.
constexpr std::uint32_t FOURCC_I420 = 0x30323449;

// Bytes of one row of an uncompressed bitmap: rows are padded to 4 bytes.
constexpr std::uint32_t BitmapStride(std::int32_t width, std::uint16_t bitCount)
{
    return ((std::uint32_t(width) * bitCount + 31) / 32) * 4;
}
