// Image-conversion library: uncompressed RGB pictures to I420 through libswscale.

#include "interfaces/CodecInterfaces.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <vector>

namespace {

class CSwsImageConvert final : public ISuperImageConvert
{
public:
    ~CSwsImageConvert() { sws_freeContext(m_context); }

    int Init(BITMAPINFOHEADER source, int targetWidth, int targetHeight, int) override
    {
        sws_freeContext(m_context);
        m_context = nullptr;
        const int width = source.biWidth;
        const int height = std::abs(source.biHeight);
        AVPixelFormat format = AV_PIX_FMT_NONE;
        if (source.biBitCount == 24)
            format = AV_PIX_FMT_BGR24;
        else if (source.biBitCount == 32)
            format = AV_PIX_FMT_BGR0;
        if (format == AV_PIX_FMT_NONE || source.biCompression != BI_RGB || width <= 0
            || height <= 0 || targetWidth <= 0 || targetHeight <= 0 || targetWidth % 2 != 0
            || targetHeight % 2 != 0) {
            return 0;
        }
        // Same size: a plain colour conversion; otherwise a fast bilinear scale with it.
        const int flags = (width == targetWidth && height == targetHeight) ? SWS_POINT
                                                                            : SWS_FAST_BILINEAR;
        m_context = sws_getContext(width, height, format, targetWidth, targetHeight,
                                   AV_PIX_FMT_YUV420P, flags, nullptr, nullptr, nullptr);
        if (!m_context)
            return 0;
        m_stride = BitmapStride(width, source.biBitCount);
        m_height = height;
        m_bottomUp = source.biHeight > 0;
        m_targetWidth = targetWidth;
        m_targetHeight = targetHeight;
        m_output.assign(std::size_t(targetWidth) * targetHeight * 3 / 2, 0);
        return 1;
    }

    const std::uint8_t *Convert(const std::uint8_t *rgb, std::uint32_t rgbSize) override
    {
        if (!m_context || !rgb || std::uint64_t(rgbSize) < std::uint64_t(m_stride) * m_height)
            return nullptr;
        const std::uint8_t *source[4] = {rgb, nullptr, nullptr, nullptr};
        int sourceStride[4] = {int(m_stride), 0, 0, 0};
        if (m_bottomUp) {
            source[0] = rgb + std::size_t(m_stride) * (m_height - 1);
            sourceStride[0] = -int(m_stride);
        }
        std::uint8_t *target[4] = {};
        int targetStride[4] = {};
        av_image_fill_arrays(target, targetStride, m_output.data(), AV_PIX_FMT_YUV420P,
                             m_targetWidth, m_targetHeight, 1);
        if (sws_scale(m_context, source, sourceStride, 0, m_height, target, targetStride) <= 0)
            return nullptr;
        return m_output.data();
    }

    void Release() override { delete this; }

private:
    SwsContext *m_context = nullptr;
    std::uint32_t m_stride = 0;
    int m_height = 0;
    bool m_bottomUp = false;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    std::vector<std::uint8_t> m_output;
};

} // namespace

extern "C" __attribute__((visibility("default"))) ISuperImageConvert *CreateImageConverter()
{
    return new CSwsImageConvert;
}
