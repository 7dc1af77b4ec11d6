// Image-conversion library: uncompressed RGB pictures to I420 through libyuv.

#include "interfaces/CodecInterfaces.h"

#include <libyuv/convert.h>
#include <libyuv/scale.h>

#include <cstdlib>
#include <vector>

namespace {

// One I420 picture in one block: the Y plane, then U, then V.
struct I420Planes
{
    I420Planes(std::vector<std::uint8_t> &block, int width, int height)
        : chromaWidth((width + 1) / 2)
        , y(block.data())
        , u(y + std::size_t(width) * height)
        , v(u + std::size_t(chromaWidth) * ((height + 1) / 2))
    {
    }
    static std::size_t Size(int width, int height)
    {
        return std::size_t(width) * height
               + 2 * std::size_t((width + 1) / 2) * ((height + 1) / 2);
    }

    int chromaWidth;
    std::uint8_t *y;
    std::uint8_t *u;
    std::uint8_t *v;
};

// Converts with libyuv's BT.601 studio-range conversion, as a video encoder expects it. A
// picture of another size is converted at its own size and then scaled bilinearly, in I420,
// where scaling moves 1.5 bytes a pixel instead of 4.
class CYuvImageConvert final : public ISuperImageConvert
{
public:
    int Init(BITMAPINFOHEADER source, int targetWidth, int targetHeight, int) override
    {
        m_ready = false;
        const int width = source.biWidth;
        const int height = std::abs(source.biHeight);
        if ((source.biBitCount != 24 && source.biBitCount != 32) || source.biCompression != BI_RGB
            || width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0
            || targetWidth % 2 != 0 || targetHeight % 2 != 0) {
            return 0;
        }
        m_width = width;
        m_height = height;
        m_bitCount = source.biBitCount;
        m_stride = BitmapStride(width, source.biBitCount);
        m_bottomUp = source.biHeight > 0;
        m_targetWidth = targetWidth;
        m_targetHeight = targetHeight;
        m_output.assign(I420Planes::Size(targetWidth, targetHeight), 0);
        m_full.clear();
        if (width != targetWidth || height != targetHeight)
            m_full.assign(I420Planes::Size(width, height), 0);
        m_ready = true;
        return 1;
    }

    const std::uint8_t *Convert(const std::uint8_t *rgb, std::uint32_t rgbSize) override
    {
        if (!m_ready || !rgb || std::uint64_t(rgbSize) < std::uint64_t(m_stride) * m_height)
            return nullptr;
        const bool scaled = !m_full.empty();
        I420Planes out(scaled ? m_full : m_output, m_width, m_height);
        // libyuv reads the rows bottom-up when it is given a negative height.
        const int height = m_bottomUp ? -m_height : m_height;
        const auto convert = m_bitCount == 32 ? libyuv::ARGBToI420 : libyuv::RGB24ToI420;
        if (convert(rgb, int(m_stride), out.y, m_width, out.u, out.chromaWidth, out.v,
                    out.chromaWidth, m_width, height) != 0) {
            return nullptr;
        }
        if (!scaled)
            return m_output.data();
        I420Planes target(m_output, m_targetWidth, m_targetHeight);
        if (libyuv::I420Scale(out.y, m_width, out.u, out.chromaWidth, out.v, out.chromaWidth,
                              m_width, m_height, target.y, m_targetWidth, target.u,
                              target.chromaWidth, target.v, target.chromaWidth, m_targetWidth,
                              m_targetHeight, libyuv::kFilterBilinear)
            != 0) {
            return nullptr;
        }
        return m_output.data();
    }

    void Release() override { delete this; }

private:
    bool m_ready = false;
    int m_width = 0;
    int m_height = 0;
    std::uint16_t m_bitCount = 0;
    std::uint32_t m_stride = 0;
    bool m_bottomUp = false;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    std::vector<std::uint8_t> m_output;
    std::vector<std::uint8_t> m_full;  // the picture at its own size, when it is scaled
};

} // namespace

extern "C" __attribute__((visibility("default"))) ISuperImageConvert *CreateImageConverter()
{
    return new CYuvImageConvert;
}
